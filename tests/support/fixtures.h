// Files the tests make for themselves: a temporary folder, short Ogg Vorbis
// streams from our encoder, and the decoder's own output for comparison.
#pragma once

#include <cstdint>
#include <functional>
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

// Replaces a model store's triangles with those of `numbers` (nine a
// triangle, as in a model file), read through the show's own loader; aborts
// the test process when it can't.
void fillModel(Model& model, const std::string& numbers);

// Copies the shipped pictures, font and models (not the music) into `dir`.
void copyShowData(const std::string& dir);

// Ways for a data file to be there and still be no data: a folder, a FIFO with
// no writer (opening it for reading would wait for one), and a file whose
// reading fails: a link to /proc/self/mem, which answers a read at its start
// with an input/output error.
void makeFolder(const std::string& path);
void makeFifo(const std::string& path);
void makeUnreadable(const std::string& path);

struct UnusableFile {
    const char* name;
    bool opens; // it opens as a regular file, and reading it then fails
    void (*make)(const std::string& path);
};

// The three ways above.
const std::vector<UnusableFile>& unusableFiles();

// For death tests of code that must never wait: ends the process (SIGALRM)
// should it still run `seconds` from now.
void endWithin(unsigned seconds);

// Runs `load` with its standard output captured, then writes that output to
// standard error, where a death test compares it; returns what `load` returned.
bool echoingStdoutToStderr(const std::function<bool()>& load);

} // namespace support
