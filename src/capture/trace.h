// The state trace: the show's choices after every beat tick and its clocks
// after every frame, as JSON Lines. Floats are written in the shortest form
// that reads back as the same single-precision value.
#pragma once

#include "platform/output_file.h"

#include <cstdint>
#include <string>

class TraceWriter {
public:
    // Creates `path` (called `name` in messages); false with the reason in `error`.
    bool open(const std::string& path, const std::string& name, std::string& error);
    // The tick just run (the next tick's index - 1) with what its rules left, in `frame`.
    bool writeTick(int64_t frame);
    // The clocks and the music state after `frame` was presented.
    bool writeFrame(int64_t frame);
    // False with the reason in `error` when any write failed.
    bool close(std::string& error);

private:
    bool writeLine(const std::string& line);

    OutputFile file_;
};
