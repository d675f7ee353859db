// A file the desktop programs write as they go (the capture's outputs, a
// screenshot): the first failure is remembered with its reason, and closing
// says whether every byte arrived.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

class OutputFile {
public:
    OutputFile() = default;
    ~OutputFile();
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;

    // What opening does to a file already at the path.
    enum class Existing { REPLACE, KEEP };
    // Creates `path`, which messages call `name`, emptying a file that is
    // there or, with KEEP, failing; false with the reason in `error`.
    bool open(const std::string& path, const std::string& name, std::string& error,
              Existing existing = Existing::REPLACE);
    // Appends bytes; false once any write has failed.
    bool write(const void* bytes, size_t size);
    // Overwrites bytes at `offset` from the start; false once any write has failed.
    bool writeAt(long offset, const void* bytes, size_t size);
    // Flushes and closes; false with the reason in `error` when anything failed.
    bool close(std::string& error);
    bool isOpen() const { return file_ != nullptr; }
    const std::string& name() const { return name_; }

private:
    void fail();

    std::FILE* file_ = nullptr;
    std::string name_;
    bool failed_ = false;
    int errorNumber_ = 0; // errno of the first failure
};
