// vyx-music: writes the show's music. Renders the score, masters it to the
// target loudness, encodes it to Ogg Vorbis and measures the decoded file;
// if the encoder pushed the true peak over the limit it masters again lower.
#include "loudness.h"
#include "master.h"
#include "mixer.h"
#include "ogg/ogg_encoder.h"
#include "score.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Drives the run from command line to files: the score is built and mixed once, then a loop
// masters, encodes, decodes and measures. Every retry starts from the same unmastered mix with a
// lower ceiling, so limiting does not pile up from round to round. The optional WAV holds the last
// mastered samples, while the optional history is measured on the decoded Ogg. Bad arguments exit
// with 2, a failed encode, decode or write with 1.
constexpr double TRUE_PEAK_LIMIT = -1.0;
constexpr double SAFETY_DB = 0.2;

struct Options {
    std::string out = "zove.ogg";
    std::string wav;     // the mastered mix, for listening and pictures
    std::string history; // section starts, then short-term loudness every 0.5 s
};

bool parseOptions(int argc, char** argv, Options& options) {
    for (int i = 1; i < argc; ++i) {
        // An option standing last has no value, so it matches no branch and ends in the usage
        // message, just like an unknown word.
        const bool hasValue = i + 1 < argc;
        if (std::strcmp(argv[i], "--out") == 0 && hasValue) {
            // The increment consumes the value, so the loop does not read it as an option.
            options.out = argv[++i];
        } else if (std::strcmp(argv[i], "--wav") == 0 && hasValue) {
            options.wav = argv[++i];
        } else if (std::strcmp(argv[i], "--loudness-history") == 0 && hasValue) {
            options.history = argv[++i];
        } else {
            std::fprintf(stderr, "usage: vyx-music [--out FILE.ogg] [--wav FILE.wav] "
                                 "[--loudness-history FILE.txt]\n");
            return false;
        }
    }
    return true;
}

// Writes the lowest byte first whatever the host's byte order: 44100 (0xAC44) in four bytes goes
// out as 44 AC 00 00.
void putLe(std::FILE* file, uint32_t value, int bytes) {
    for (int b = 0; b < bytes; ++b) {
        std::fputc(int((value >> (8 * b)) & 0xffu), file);
    }
}

bool writeWav(const std::string& path, const std::vector<int16_t>& pcm) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) {
        std::fprintf(stderr, "cannot write %s\n", path.c_str());
        return false;
    }
    const uint32_t dataBytes = uint32_t(pcm.size() * 2);
    std::fwrite("RIFF", 1, 4, file);
    // The RIFF size leaves out the tag and this field: the header has 44 bytes, less 8 makes 36,
    // plus the samples.
    putLe(file, 36 + dataBytes, 4);
    std::fwrite("WAVEfmt ", 1, 8, file);
    // Length of the format fields that follow: 2 + 2 + 4 + 4 + 2 + 2 bytes.
    putLe(file, 16, 4);
    putLe(file, 1, 2); // PCM
    putLe(file, 2, 2);
    putLe(file, 44100, 4);
    // Bytes per second: a frame is two 16-bit samples, hence 4 bytes, which is also the block size
    // written next.
    putLe(file, 44100 * 4, 4);
    putLe(file, 4, 2);
    putLe(file, 16, 2);
    std::fwrite("data", 1, 4, file);
    putLe(file, dataBytes, 4);
    for (int16_t sample : pcm) {
        putLe(file, uint32_t(uint16_t(sample)), 2);
    }
    return std::fclose(file) == 0;
}

bool writeHistory(const std::string& path, const std::vector<float>& decoded) {
    std::FILE* file = std::fopen(path.c_str(), "w");
    if (!file) {
        std::fprintf(stderr, "cannot write %s\n", path.c_str());
        return false;
    }
    for (const music::Section& section : music::sections()) {
        // Section starts go from ticks through frames to seconds, so they share the time axis of
        // the readings below.
        std::fprintf(file, "# %s %.3f\n", section.name.c_str(),
                     double(music::tickToFrame(section.startTick)) / 44100.0);
    }
    const std::vector<double> series = music::shortTermSeries(decoded, 0.5);
    for (size_t i = 0; i < series.size(); ++i) {
        // Reading i is taken after i + 1 steps, so the first line is stamped 0.5 s, not 0.
        std::fprintf(file, "%.1f %.2f\n", 0.5 * double(i + 1), series[i]);
    }
    return std::fclose(file) == 0;
}

} // namespace

int main(int argc, char** argv) {
    Options options;
    if (!parseOptions(argc, argv, options)) {
        return 2;
    }
    const std::vector<music::NoteEvent> score = music::buildScore();
    std::printf("score: %zu notes over %d ticks\n", score.size(), music::PIECE_TICKS);
    const music::StereoBuffer mix = music::renderMix(score);

    music::MasterSettings settings;
    std::vector<float> decoded;
    music::MasterResult master;
    music::Loudness shipped{};
    // At most four rounds, each overwriting the output file. The results are declared outside the
    // loop because the steps after it use those of the last round.
    for (int attempt = 0; attempt < 4; ++attempt) {
        master = music::masterMix(mix, settings);
        std::printf("master: gain %+.2f dB, limiter down to %.2f dB, %.2f LUFS, %.2f dBTP "
                    "before encoding\n",
                    master.gainDb, master.maxReductionDb, master.lufs, master.truePeakDbtp);
        if (!ogg::encodeStereo44100(master.pcm, options.out)) {
            return 1;
        }
        int rate = 0, channels = 0;
        if (!music::decodeOgg(options.out, decoded, rate, channels)) {
            return 1;
        }
        shipped = music::measureLoudness(decoded);
        std::printf("decoded: %.2f LUFS, %.2f dBTP\n", shipped.integratedLufs,
                    shipped.truePeakDbtp);
        // The decoded peak has to reach -1.2 dBTP or lower, the limit less the margin.
        if (shipped.truePeakDbtp <= TRUE_PEAK_LIMIT - SAFETY_DB) {
            break;
        }
        // Lowers the ceiling by the measured excess: at a ceiling of -1.8, a decoded peak of -0.9
        // is 0.3 dB too high, so the next round uses -2.1.
        settings.ceilingDbtp -= shipped.truePeakDbtp - (TRUE_PEAK_LIMIT - SAFETY_DB);
    }
    const double opening = music::maxMomentaryLufs(decoded, size_t(music::tickToFrame(8)));
    std::printf("first 8 ticks: at most %.1f LUFS momentary\n", opening);
    std::printf("wrote %s\n", options.out.c_str());
    // These samples were taken before Vorbis encoding, so their peaks can differ from the decoded
    // figures printed above.
    if (!options.wav.empty() && !writeWav(options.wav, master.pcm)) {
        return 1;
    }
    if (!options.history.empty() && !writeHistory(options.history, decoded)) {
        return 1;
    }
    return 0;
}
