// Readers of vyx-capture's files for the e2e tests.
#include "support/capture_output.h"

#include "show/show.h"
#include "music/music.h"

#include "support/fixtures.h"
#include "support/process.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>

namespace support {

// The key carries both quotes and the colon, so a name that ends a longer one is not mistaken for
// it: "Index": is not found inside "tickIndex":. The first match counts. A missing name fails the
// test but still gives 0.0, so the caller runs on with that number.
double field(const std::string& line, const std::string& name) {
    const std::string key = "\"" + name + "\":";
    const size_t at = line.find(key);
    if (at == std::string::npos) {
        ADD_FAILURE() << "no " << name << " in " << line;
        return 0.0;
    }
    return std::strtod(line.c_str() + at + key.size(), nullptr);
}

float floatField(const std::string& line, const std::string& name) {
    // Unlike field(), a missing name does not fail the test here but gives -1.0f, which the caller
    // has to tell from a real value.
    const size_t at = line.find("\"" + name + "\":");
    // The 3 skips the two quotes and the colon, which puts strtof on the first character after the
    // key.
    return at == std::string::npos ? -1.0f
                                   : std::strtof(line.c_str() + at + name.size() + 3, nullptr);
}

Trace readTrace(const std::string& path) {
    Trace trace;
    std::istringstream lines(readFile(path));
    std::string line;
    while (std::getline(lines, line)) {
        // The match is on exact text, so a space after the colon would make the record count as
        // neither kind.
        if (line.find("\"type\":\"tick\"") != std::string::npos) {
            trace.ticks.push_back(line);
        } else if (line.find("\"type\":\"frame\"") != std::string::npos) {
            trace.frames.push_back(line);
        } else {
            ADD_FAILURE() << "a line that is neither a tick nor a frame: " << line;
        }
    }
    return trace;
}

std::vector<uint8_t> wavData(const std::string& path) {
    const std::string file = readFile(path);
    // A file of exactly 44 bytes passes and gives an empty vector without a failure.
    if (int64_t(file.size()) < WAV_HEADER_BYTES) {
        ADD_FAILURE() << path << " is too short for a WAV file";
        return {};
    }
    return std::vector<uint8_t>(file.begin() + WAV_HEADER_BYTES, file.end());
}

int64_t deliveredBytes(const std::string& frameRecord) {
    // The product is taken in 64 bits. A record with tickIndex 0 and decodedBytes equal to
    // INITIAL_DECODED_BYTES gives 0, and each further tick adds TICK_BYTES.
    return int64_t(field(frameRecord, "decodedBytes")) +
           int64_t(TICK_BYTES) * int64_t(field(frameRecord, "tickIndex")) - INITIAL_DECODED_BYTES;
}

RgbPicture readPngFile(const std::string& path) {
    RgbPicture picture;
    std::string error;
    EXPECT_TRUE(readPng(path, picture, error)) << error;
    return picture;
}

std::vector<std::string> captureArgs(const std::string& data, const std::string& out,
                                     const std::vector<std::string>& more) {
    std::vector<std::string> args = {VYX_CAPTURE_BINARY, "--data", data, "--out", out};
    args.insert(args.end(), more.begin(), more.end());
    return args;
}

std::string runTool(const std::vector<std::string>& args, const std::string& dir) {
    // ChildProcess uses execv, which does not search PATH, so env does the search: {"ffprobe",
    // "x.mp4"} runs as /usr/bin/env ffprobe x.mp4.
    std::vector<std::string> argv = {"/usr/bin/env"};
    argv.insert(argv.end(), args.begin(), args.end());
    const ProcessResult run = runProcess(argv, dir, {}, 600.0);
    EXPECT_TRUE(run.exited && run.status == 0) << args[0] << ": " << run.err;
    return run.out;
}

} // namespace support
