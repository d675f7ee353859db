// What vyx-capture writes, read back for the e2e tests: the trace's JSON
// lines, the WAV's samples, and the tools (ffmpeg, ffprobe) that read an MP4.
#pragma once

#include "platform/png_file.h"

#include <cstdint>
#include <string>
#include <vector>

namespace support {

constexpr int64_t WAV_HEADER_BYTES = 44;

// The number after "name": in one JSON line (the trace's values are flat).
double field(const std::string& line, const std::string& name);

// Floats read back through strtof, to compare single-precision values exactly.
float floatField(const std::string& line, const std::string& name);

struct Trace {
    std::vector<std::string> ticks;  // tick records in file order
    std::vector<std::string> frames; // frame records; frames[f] is frame f
};

// The trace at `path`; a line that is neither a tick nor a frame fails the test.
Trace readTrace(const std::string& path);

// Every PCM byte the device produced, after the 44-byte header.
std::vector<uint8_t> wavData(const std::string& path);

// Bytes the audio callback had delivered when `frameRecord` was written.
int64_t deliveredBytes(const std::string& frameRecord);

// The PNG at `path` as RGB; the test fails when it can't be read.
RgbPicture readPngFile(const std::string& path);

// vyx-capture with --data and --out, then `more`.
std::vector<std::string> captureArgs(const std::string& data, const std::string& out,
                                     const std::vector<std::string>& more);

// Runs a program found in PATH and returns its standard output; the test
// fails when it does.
std::string runTool(const std::vector<std::string>& args, const std::string& dir);

} // namespace support
