// Data files that are there and still no data, and the check every loader of
// them passes: it refuses each one with its own message, and never waits.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace support {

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

// For each of unusableFiles(), made as `name` in a fresh working folder: runs
// `refuses(name)` in a child process, which must answer true (the loader
// failed and kept nothing) within 10 seconds, and print exactly `cantOpen`
// (a folder, a FIFO) or `cantRead` (the file whose reading fails), its
// standard output and standard error taken together.
void expectEachUnusableFileRefused(const std::string& name,
                                   const std::function<bool(const char* name)>& refuses,
                                   const std::string& cantOpen, const std::string& cantRead);

} // namespace support
