// The real vyx-capture binary on a short show (a test-made Ogg with the
// shipped pictures, font and models): determinism, the sound it writes, the
// trace of the show's clocks and fades, its pictures, and its failures.
#include "capture/ffmpeg_pipe.h"
#include "capture/png_file.h"
#include "support/fixtures.h"
#include "support/process.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr double OGG_SECONDS = 8.0;
constexpr double ESCAPE_SECONDS = 7.0; // after the fade-in, before the music ends
constexpr double RUN_SECONDS = 600.0;
constexpr int64_t WAV_HEADER_BYTES = 44;
constexpr int64_t TICK_BYTES = 37770;
constexpr int64_t INITIAL_DECODED_BYTES = 38794;

// The number after "name": in one JSON line (the trace's values are flat).
double field(const std::string& line, const std::string& name) {
    const std::string key = "\"" + name + "\":";
    const size_t at = line.find(key);
    if (at == std::string::npos) {
        ADD_FAILURE() << "no " << name << " in " << line;
        return 0.0;
    }
    return std::strtod(line.c_str() + at + key.size(), nullptr);
}

// Floats read back through strtof, to compare single-precision values exactly.
float floatField(const std::string& line, const std::string& name) {
    const size_t at = line.find("\"" + name + "\":");
    return at == std::string::npos ? -1.0f
                                   : std::strtof(line.c_str() + at + name.size() + 3, nullptr);
}

struct Trace {
    std::vector<std::string> ticks;  // tick records in file order
    std::vector<std::string> frames; // frame records; frames[f] is frame f
};

Trace readTrace(const std::string& path) {
    Trace trace;
    std::istringstream lines(support::readFile(path));
    std::string line;
    while (std::getline(lines, line)) {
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

// Every PCM byte the device produced, after the 44-byte header.
std::vector<uint8_t> wavData(const std::string& path) {
    const std::string file = support::readFile(path);
    if (int64_t(file.size()) < WAV_HEADER_BYTES) {
        ADD_FAILURE() << path << " is too short for a WAV file";
        return {};
    }
    return std::vector<uint8_t>(file.begin() + WAV_HEADER_BYTES, file.end());
}

// Bytes the audio callback had delivered when `frameRecord` was written.
int64_t deliveredBytes(const std::string& frameRecord) {
    return int64_t(field(frameRecord, "decodedBytes")) +
           TICK_BYTES * int64_t(field(frameRecord, "tickIndex")) - INITIAL_DECODED_BYTES;
}

RgbPicture picture(const std::string& path) {
    RgbPicture result;
    std::string error;
    EXPECT_TRUE(readPng(path, result, error)) << error;
    return result;
}

bool allBlack(const RgbPicture& picture) {
    return !picture.pixels.empty() && std::all_of(picture.pixels.begin(), picture.pixels.end(),
                                                  [](uint8_t v) { return v == 0; });
}

std::vector<std::string> captureArgs(const std::string& data, const std::string& out,
                                     const std::vector<std::string>& more) {
    std::vector<std::string> args = {VYX_CAPTURE_BINARY, "--data", data, "--out", out};
    args.insert(args.end(), more.begin(), more.end());
    return args;
}

// The short show, captured twice with the same options; made once for all tests.
struct ShortShow {
    support::TempDir dir;
    std::string data = dir.file("data");
    std::string first = dir.file("first");
    std::string second = dir.file("second");
    std::vector<std::string> options = {
        "--wav",       "sound.wav", "--trace",     "trace.jsonl",
        "--png-times", "0.5,6.8",   "--escape-at", std::to_string(ESCAPE_SECONDS)};
    support::ProcessResult firstRun, secondRun;
    std::vector<uint8_t> decoded;
    Trace trace;

    ShortShow() {
        fs::create_directory(data);
        support::copyShowData(data);
        support::writeTestOgg(data + "/zove.ogg", OGG_SECONDS);
        decoded = support::decodeOgg(data + "/zove.ogg");
        firstRun =
            support::runProcess(captureArgs(data, first, options), dir.path(), {}, RUN_SECONDS);
        secondRun =
            support::runProcess(captureArgs(data, second, options), dir.path(), {}, RUN_SECONDS);
        trace = readTrace(first + "/trace.jsonl");
    }

    // The frame that ran tick `t`.
    int64_t tickFrame(int64_t t) const {
        for (const std::string& tick : trace.ticks) {
            if (int64_t(field(tick, "tick")) == t) {
                return int64_t(field(tick, "frame"));
            }
        }
        ADD_FAILURE() << "no tick " << t;
        return -1;
    }

    // The first frame whose fade step lowered the level from 1.
    int64_t fadeOutFrame() const {
        for (size_t f = 1; f < trace.frames.size(); ++f) {
            if (floatField(trace.frames[f - 1], "musicLevel") == 1.0f &&
                floatField(trace.frames[f], "musicLevel") < 1.0f) {
                return int64_t(f);
            }
        }
        ADD_FAILURE() << "no fade-out in the trace";
        return -1;
    }
};

const ShortShow& shortShow() {
    static const ShortShow show;
    return show;
}

TEST(Capture, BothRunsOfTheShortShowSucceed) {
    const ShortShow& show = shortShow();
    EXPECT_TRUE(show.firstRun.exited && show.firstRun.status == 0) << show.firstRun.err;
    EXPECT_TRUE(show.secondRun.exited && show.secondRun.status == 0) << show.secondRun.err;
    EXPECT_NE(show.firstRun.err.find("\rframe "), std::string::npos) << "no progress line";
}

TEST(Capture, TwoCapturesOfOneShowWriteIdenticalFrameWavAndTrace) {
    const ShortShow& show = shortShow();
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(show.first)) {
        names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"frame-000030.png", "frame-000408.png", "sound.wav",
                                               "trace.jsonl"}));
    for (const std::string& name : names) {
        const std::string mine = support::readFile(show.first + "/" + name);
        EXPECT_FALSE(mine.empty()) << name;
        EXPECT_TRUE(mine == support::readFile(show.second + "/" + name)) << name << " differs";
    }
}

TEST(Capture, TheWavIsTheDecodersOutputUntilTheFadeOutBegins) {
    const ShortShow& show = shortShow();
    const std::vector<uint8_t> wav = wavData(show.first + "/sound.wav");
    const int64_t fadeOut = show.fadeOutFrame();
    ASSERT_GT(fadeOut, 0);
    // Buffers played up to the end of the frame before the fade-out are unscaled.
    const size_t unscaled = size_t(deliveredBytes(show.trace.frames[size_t(fadeOut - 1)]));
    ASSERT_GT(unscaled, 0u);
    ASSERT_LE(unscaled + 4096, std::min(wav.size(), show.decoded.size()));
    EXPECT_TRUE(
        std::equal(wav.begin(), wav.begin() + std::ptrdiff_t(unscaled), show.decoded.begin()));
    // The next buffer is already scaled by the falling level.
    EXPECT_FALSE(std::equal(wav.begin() + std::ptrdiff_t(unscaled),
                            wav.begin() + std::ptrdiff_t(unscaled + 4096),
                            show.decoded.begin() + std::ptrdiff_t(unscaled)));
    EXPECT_EQ(wav.size() % 4096, 0u) << "the device plays whole buffers";
}

TEST(Capture, TheTraceHasOneTickRecordPerWholeTickOfDecodedBytes) {
    const ShortShow& show = shortShow();
    // The music ends well before the fade-out does, so every byte was turned into ticks.
    const int64_t expected = (INITIAL_DECODED_BYTES + int64_t(show.decoded.size())) / TICK_BYTES;
    ASSERT_EQ(int64_t(show.trace.ticks.size()), expected);
    for (size_t t = 0; t < show.trace.ticks.size(); ++t) {
        EXPECT_EQ(int64_t(field(show.trace.ticks[t], "tick")), int64_t(t));
    }
    EXPECT_EQ(int64_t(field(show.trace.frames.back(), "tickIndex")), expected);
    EXPECT_EQ(deliveredBytes(show.trace.frames.back()), int64_t(show.decoded.size()));
}

TEST(Capture, TheSpeedFactorIsOneSeventiethUntilTheFirstWindowThenSeventySixtieths) {
    const Trace& trace = shortShow().trace;
    ASSERT_GT(trace.frames.size(), 100u);
    for (size_t f = 0; f < 29; ++f) {
        EXPECT_EQ(floatField(trace.frames[f], "speedFactor"), 1.0f / 70.0f) << "frame " << f;
    }
    // The first window spans 29 frame intervals in 30 frames; its value holds
    // until the next window closes 30 frames later.
    for (size_t f = 29; f < 59; ++f) {
        EXPECT_NEAR(floatField(trace.frames[f], "speedFactor"), 1.128f, 0.002f) << "frame " << f;
    }
    for (size_t f = 59; f < trace.frames.size(); ++f) {
        EXPECT_NEAR(floatField(trace.frames[f], "speedFactor"), 70.0f / 60.0f, 0.003f)
            << "frame " << f;
    }
}

TEST(Capture, TheFadeInStartsInTheFrameThatRanTick8AndTakes201Frames) {
    const ShortShow& show = shortShow();
    const int64_t start = show.tickFrame(8);
    ASSERT_GT(start, 0);
    const auto level = [&](int64_t f) {
        return floatField(show.trace.frames[size_t(f)], "musicLevel");
    };
    EXPECT_EQ(level(start - 1), 0.0f);
    EXPECT_EQ(level(start), 0.005f);
    EXPECT_LT(level(start + 199), 1.0f);
    EXPECT_EQ(level(start + 200), 1.0f);
}

TEST(Capture, FramesAreBlackBeforeTheFadeInAndNotAfterIt) {
    const ShortShow& show = shortShow();
    ASSERT_LT(30, show.tickFrame(8));
    ASSERT_GE(408, show.tickFrame(8) + 200);
    ASSERT_LT(408, show.fadeOutFrame());
    const RgbPicture before = picture(show.first + "/frame-000030.png");
    EXPECT_EQ(before.width, 1024);
    EXPECT_EQ(before.height, 768);
    EXPECT_TRUE(allBlack(before));
    EXPECT_FALSE(allBlack(picture(show.first + "/frame-000408.png")));
}

TEST(Capture, AFrameLimitEndsTheRunWithEveryOutputComplete) {
    const ShortShow& show = shortShow();
    const std::string out = show.dir.file("limited");
    const support::ProcessResult run = support::runProcess(
        captureArgs(show.data, out, {"--frames", "100", "--wav", "a.wav", "--trace", "t.jsonl"}),
        show.dir.path(), {}, RUN_SECONDS);
    ASSERT_TRUE(run.exited && run.status == 0) << run.err;
    const Trace trace = readTrace(out + "/t.jsonl");
    ASSERT_EQ(trace.frames.size(), 100u);
    EXPECT_EQ(trace.frames.back(), show.trace.frames[99]);
    const std::string wav = support::readFile(out + "/a.wav");
    ASSERT_GT(wav.size(), size_t(WAV_HEADER_BYTES));
    uint32_t riffSize = 0, dataSize = 0;
    std::memcpy(&riffSize, wav.data() + 4, 4);
    std::memcpy(&dataSize, wav.data() + 40, 4);
    EXPECT_EQ(dataSize, wav.size() - WAV_HEADER_BYTES);
    EXPECT_EQ(riffSize, wav.size() - 8);
    // The music had started but not ended, so every buffer played was full.
    EXPECT_GT(dataSize, 0u);
    EXPECT_EQ(int64_t(dataSize), deliveredBytes(trace.frames.back()));
}

// Runs a program found in PATH; the test fails when it does.
std::string runTool(const std::vector<std::string>& args, const std::string& dir) {
    std::vector<std::string> argv = {"/usr/bin/env"};
    argv.insert(argv.end(), args.begin(), args.end());
    const support::ProcessResult run = support::runProcess(argv, dir, {}, RUN_SECONDS);
    EXPECT_TRUE(run.exited && run.status == 0) << args[0] << ": " << run.err;
    return run.out;
}

TEST(Capture, TheMp4HoldsPictureAndSoundOfOneLengthWithTheSoundStartingWhenPlaybackDid) {
    if (!programInPath("ffmpeg") || !programInPath("ffprobe")) {
        GTEST_SKIP() << "ffmpeg is not installed";
    }
    const ShortShow& show = shortShow();
    const std::string out = show.dir.file("video");
    const support::ProcessResult run =
        support::runProcess(captureArgs(show.data, out, {"--frames", "150", "--mp4", "v.mp4"}),
                            show.dir.path(), {}, RUN_SECONDS);
    ASSERT_TRUE(run.exited && run.status == 0) << run.err;
    const std::string durations =
        runTool({"ffprobe", "-v", "error", "-show_entries", "stream=codec_name,duration", "-of",
                 "csv=p=0", out + "/v.mp4"},
                show.dir.path());
    EXPECT_EQ(durations, "h264,2.500000\naac,2.500000\n");

    const std::string pcmPath = out + "/sound.raw";
    runTool({"ffmpeg", "-v", "error", "-y", "-i", out + "/v.mp4", "-f", "s16le", "-ac", "2", "-ar",
             "44100", pcmPath},
            show.dir.path());
    const std::string pcm = support::readFile(pcmPath);
    std::vector<int16_t> samples(pcm.size() / 2);
    std::memcpy(samples.data(), pcm.data(), samples.size() * 2);
    // The device was unpaused in the first frame whose buffers reached the WAV.
    int64_t playbackFrame = -1;
    for (size_t f = 0; f < show.trace.frames.size() && playbackFrame < 0; ++f) {
        if (deliveredBytes(show.trace.frames[f]) > 0) {
            playbackFrame = int64_t(f);
        }
    }
    ASSERT_GT(playbackFrame, 0);
    // The sound sets in where the device's first buffer does, not a sample
    // off: silence up to the playback frame, then the buffers as played.
    const auto onset = [](const int16_t* begin, const int16_t* end) {
        const int16_t* loud =
            std::find_if(begin, end, [](int16_t s) { return std::abs(int(s)) > 2000; });
        EXPECT_NE(loud, end);
        return int64_t(loud - begin) / 2;
    };
    const std::vector<uint8_t> wav = wavData(show.first + "/sound.wav");
    const auto* wavSamples = reinterpret_cast<const int16_t*>(wav.data());
    const int64_t wavOnset = onset(wavSamples, wavSamples + wav.size() / 2);
    EXPECT_NEAR(double(onset(samples.data(), samples.data() + samples.size())),
                double(playbackFrame * 735 + wavOnset), 8.0);
}

struct Failure {
    std::string name;
    std::vector<std::string> args; // after the binary
    std::map<std::string, std::string> env;
    int status;
    std::string err; // part of standard error
    std::string out; // part of standard output
};

TEST(Capture, BadInvocationsAndUnusableFilesFailWithAMessage) {
    const ShortShow& show = shortShow();
    support::TempDir dir;
    const std::string bare = dir.file("bare"); // the pictures but no music
    fs::create_directory(bare);
    support::copyShowData(bare);
    const std::string broken = dir.file("broken"); // music that is not Ogg
    fs::create_directory(broken);
    support::copyShowData(broken);
    support::writeFile(broken + "/zove.ogg", "not an ogg stream");
    const std::string noTiles = dir.file("notiles");
    fs::create_directory(noTiles);
    support::copyShowData(noTiles);
    fs::copy_file(show.data + "/zove.ogg", noTiles + "/zove.ogg");
    fs::remove(noTiles + "/tile.bmp");
    const std::string file = dir.file("plain-file");
    support::writeFile(file, "x");
    const std::string out = dir.file("out");

    const std::string nowhere = dir.file("nowhere");
    const std::string underFile = file + "/sub";
    const std::string usage = "--fps needs a whole number from 1 to 1000, not '0'\n"
                              "Try 'vyx-capture --help'.";
    const std::string noStart = "the show stopped before its first frame";
    // clang-format off
    const std::vector<Failure> cases = {
        {"help", {"--help"}, {}, 0, "", "Usage: vyx-capture"},
        {"bad option", {"--fps", "0"}, {}, 2, usage, ""},
        {"no data folder", {"--data", nowhere, "--out", out}, {}, 1,
         "no data folder at " + nowhere, ""},
        {"output folder under a file", {"--data", show.data, "--out", underFile}, {}, 1,
         "cannot create the output folder " + underFile, ""},
        {"wav in a missing folder", {"--data", show.data, "--out", out, "--wav", "no/a.wav"}, {}, 1,
         "cannot create " + out + "/no/a.wav", ""},
        {"mp4 in a missing folder", {"--data", show.data, "--out", out, "--mp4", "no/v.mp4"}, {}, 1,
         "cannot create " + out + "/no/v.mp4", ""},
        {"two outputs in one file",
         {"--data", show.data, "--out", out, "--wav", "x", "--trace", "x"}, {}, 1,
         "--wav and --trace name the same file", ""},
        {"no ffmpeg", {"--data", show.data, "--out", out, "--mp4", "v.mp4"},
         {{"PATH", dir.path()}}, 1, "--mp4 needs the ffmpeg program", ""},
        {"no music", {"--data", bare, "--out", out}, {}, 1, noStart, "\nERROR opening ogg file"},
        {"music not Ogg", {"--data", broken, "--out", out}, {}, 1, noStart, "\nERROR ov_open()\n"},
        {"picture missing", {"--data", noTiles, "--out", out}, {}, 1, noStart, "tile.bmp"},
    };
    // clang-format on
    for (const Failure& failure : cases) {
        std::vector<std::string> argv = {VYX_CAPTURE_BINARY};
        argv.insert(argv.end(), failure.args.begin(), failure.args.end());
        const support::ProcessResult run =
            support::runProcess(argv, dir.path(), failure.env, RUN_SECONDS);
        EXPECT_TRUE(run.exited) << failure.name;
        EXPECT_EQ(run.status, failure.status) << failure.name << "\n" << run.err;
        EXPECT_NE(run.err.find(failure.err), std::string::npos) << failure.name << ": " << run.err;
        EXPECT_NE(run.out.find(failure.out), std::string::npos) << failure.name << ": " << run.out;
    }
}

} // namespace
