// Temporary folders, test-made Ogg streams and their decoded bytes.
#include "support/fixtures.h"

#include "assets/assets.h"
#include "ogg/ogg_encoder.h"

#include <vorbis/vorbisfile.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace support {

// Prepares the files and folders a test works on and reads them back. TempDir and WorkingDir tie a
// folder and the current directory to a scope and undo their change when it ends. writeTestOgg
// synthesises music that decodeOgg turns back into PCM, and fillModel sends text through a
// temporary file to reach the show's loader. readFile and decodeOgg give an empty result for a
// file they can't open.
TempDir::TempDir() {
    // mkdtemp replaces the X's in place, so this must be a writable array and not a pointer to a
    // literal.
    char pattern[] = "/tmp/vyx-test-XXXXXX";
    if (mkdtemp(pattern) == nullptr) {
        std::abort();
    }
    path_ = pattern;
}

TempDir::~TempDir() {
    // The overload with an error code doesn't throw for a failed removal, which would end the
    // process from inside a destructor.
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

// The working directory belongs to the whole process, so nested objects must go in reverse order
// for the first folder to come back.
WorkingDir::WorkingDir(const std::string& path)
    : previous_(std::filesystem::current_path().string()) {
    std::filesystem::current_path(path);
}

WorkingDir::~WorkingDir() {
    std::filesystem::current_path(previous_);
}

void writeTestOgg(const std::string& path, double seconds) {
    const size_t frames = size_t(seconds * 44100.0);
    std::vector<int16_t> pcm(frames * 2);
    uint32_t noise = 12345;
    for (size_t i = 0; i < frames; ++i) {
        const double t = double(i) / 44100.0;
        // Unsigned arithmetic wraps modulo 2^32, and the fixed seed gives the same noise in each
        // run. The top 16 bits then become a hiss between -0.01 and 0.01.
        noise = noise * 1664525u + 1013904223u;
        const double hiss = (double(noise >> 16) / 65536.0 - 0.5) * 0.02;
        const double tone =
            0.25 * std::sin(2.0 * M_PI * 220.0 * t) + 0.15 * std::sin(2.0 * M_PI * 330.0 * t);
        // The sum stays within 0.25 + 0.15 + 0.01 = 0.41, about 13435 after scaling, so it fits 16
        // bits.
        pcm[2 * i] = int16_t(std::lrint((tone + hiss) * 32767.0));
        pcm[2 * i + 1] = int16_t(std::lrint((tone * 0.8 - hiss) * 32767.0));
    }
    if (!ogg::encodeStereo44100(pcm, path, 0.3f)) {
        std::abort();
    }
}

std::vector<uint8_t> decodeOgg(const std::string& path) {
    std::vector<uint8_t> bytes;
    OggVorbis_File decoder;
    if (ov_fopen(path.c_str(), &decoder) != 0) {
        return bytes;
    }
    char buffer[4096];
    for (;;) {
        int section = 0;
        const long n = ov_read(&decoder, buffer, sizeof buffer, 0, 2, 1, &section);
        // Zero is the end of the stream and a negative value an error; both stop the loop and keep
        // the bytes decoded so far.
        if (n <= 0) {
            break;
        }
        bytes.insert(bytes.end(), buffer, buffer + n);
    }
    ov_clear(&decoder);
    return bytes;
}

void writeFile(const std::string& path, const std::string& contents) {
    std::ofstream(path, std::ios::binary) << contents;
}

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream contents;
    contents << in.rdbuf();
    return contents.str();
}

void fillModel(Model& model, const std::string& numbers) {
    TempDir dir;
    const std::string path = dir.file("model.raw");
    writeFile(path, numbers);
    model.triangles.clear();
    if (!loadModel(model, path.c_str())) {
        std::abort();
    }
}

std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> result;
    std::istringstream in(text);
    // A final line feed adds no empty line, but empty lines inside stay: "a\n\nb\n" gives "a", ""
    // and "b".
    for (std::string line; std::getline(in, line);) {
        result.push_back(line);
    }
    return result;
}

void copyShowData(const std::string& dir) {
    for (const char* name : {"tile.bmp", "warppanel.bmp", "env.bmp", "font.bmp", "font.txt",
                             "vyx.raw", "vyxfatten.raw"}) {
        std::filesystem::copy_file(std::string(VYX_DATA_DIR) + "/" + name, dir + "/" + name,
                                   std::filesystem::copy_options::overwrite_existing);
    }
}

} // namespace support
