// A WAV file of the show's sound in the show's audio format (platform.h), written as
// it comes, with the header's sizes filled in when the file is closed.
#pragma once

#include "platform/output_file.h"

#include <cstdint>
#include <string>

class WavWriter {
public:
    // Creates `path` (called `name` in messages) with a header for no data
    // yet; false with the reason in `error`.
    bool open(const std::string& path, const std::string& name, std::string& error);
    // Appends PCM bytes; false once a write has failed.
    bool write(const uint8_t* bytes, size_t size);
    // Patches the sizes and closes; false with the reason in `error` when any
    // write failed or the sizes don't fit a WAV file.
    bool close(std::string& error);
    uint64_t dataBytes() const { return dataBytes_; }

private:
    OutputFile file_;
    uint64_t dataBytes_ = 0;
};
