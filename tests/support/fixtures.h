// Files the tests make for themselves: a temporary folder, short Ogg Vorbis
// streams from our encoder, and the decoder's own output for comparison.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct Model;

namespace support {

// A fresh folder under /tmp, removed with everything in it when this goes.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::string& path() const { return path_; }
    std::string file(const std::string& name) const { return path_ + "/" + name; }

private:
    std::string path_;
};

// Makes the working directory `path` until this goes, then restores it.
class WorkingDir {
public:
    explicit WorkingDir(const std::string& path);
    ~WorkingDir();
    WorkingDir(const WorkingDir&) = delete;
    WorkingDir& operator=(const WorkingDir&) = delete;

private:
    std::string previous_;
};

// Writes a stereo Ogg of `seconds` of a quiet chord with a little noise (so
// every sample differs) to `path`; aborts the test process if it can't.
void writeTestOgg(const std::string& path, double seconds);

// Every PCM byte the decoder gives for `path` (16-bit little-endian stereo).
std::vector<uint8_t> decodeOgg(const std::string& path);

void writeFile(const std::string& path, const std::string& contents);
std::string readFile(const std::string& path);
// `text` split into lines, without their line feeds.
std::vector<std::string> lines(const std::string& text);

// Replaces a model store's triangles with those of `numbers` (nine a
// triangle, as in a model file), read through the show's own loader; aborts
// the test process when it can't.
void fillModel(Model& model, const std::string& numbers);

// Copies the shipped pictures, font and models (not the music) into `dir`.
void copyShowData(const std::string& dir);

} // namespace support
