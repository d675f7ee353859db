// A file the capture writes as it goes: the first failure is remembered with
// its reason, and closing says whether every byte arrived.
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

    // Creates (or empties) `path`, which messages call `name`; false with the
    // reason in `error`.
    bool open(const std::string& path, const std::string& name, std::string& error);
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
