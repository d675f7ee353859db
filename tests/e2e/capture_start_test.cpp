// The real vyx-capture started part way into the show: a capture from --start
// 200 holds, byte for byte, the frames of a capture of the whole show from
// frame 12000 on, the slice of its sound that the device played from there,
// and its trace lines with their own tick and frame numbers; bad times are
// refused before anything is made; stills alone end the run at the last one.
#include "support/capture_output.h"
#include "support/fixtures.h"
#include "support/process.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr double RUN_SECONDS = 600.0;
// 200 s at 60 frames a second, then 2 s more: the logo has been on show
// shortly before (from about 197 s), so the cube shells of frame 12000 draw
// with the normal the logo left.
constexpr int64_t START_FRAME = 12000;
constexpr int64_t END_FRAME = 12120;
const std::vector<std::string> OUTPUTS = {"--size", "160x120", "--png-every", "30",
                                          "--wav",  "a.wav",   "--trace",     "t.jsonl"};

std::vector<std::string> plus(std::vector<std::string> args, const std::vector<std::string>& more) {
    args.insert(args.end(), more.begin(), more.end());
    return args;
}

// The show's data with 203 s of test music, a capture of the whole show up to
// frame 12119 and one of the same outputs from --start 200 for 2 s.
struct Captures {
    support::TempDir dir;
    std::string data = dir.file("data");
    std::string whole = dir.file("whole");
    std::string started = dir.file("started");
    support::ProcessResult wholeRun, startedRun;

    Captures() {
        fs::create_directory(data);
        support::copyShowData(data);
        support::writeTestOgg(data + "/zove.ogg", 203.0);
        wholeRun = support::runProcess(
            support::captureArgs(data, whole, plus(OUTPUTS, {"--frames", std::to_string(END_FRAME)})),
            dir.path(), {}, RUN_SECONDS);
        startedRun = support::runProcess(
            support::captureArgs(data, started, plus(OUTPUTS, {"--start", "200", "--duration", "2"})),
            dir.path(), {}, RUN_SECONDS);
    }
};

const Captures& captures() {
    static const Captures made;
    return made;
}

std::string frameName(int64_t frame) {
    char name[32];
    std::snprintf(name, sizeof name, "frame-%06lld.png", static_cast<long long>(frame));
    return name;
}

TEST(CaptureStart, FramesAreTheWholeShowsFromTheStartFrameOnByteForByte) {
    const Captures& c = captures();
    ASSERT_EQ(c.wholeRun.status, 0) << c.wholeRun.err;
    ASSERT_EQ(c.startedRun.status, 0) << c.startedRun.err;
    EXPECT_NE(c.startedRun.err.find("vyx-capture: 120 frames (200.00 s to 202.00 s of show)"),
              std::string::npos)
        << c.startedRun.err;
    for (int64_t frame = 0; frame < END_FRAME; frame += 30) {
        const std::string name = frameName(frame);
        SCOPED_TRACE(name);
        if (frame < START_FRAME) {
            EXPECT_FALSE(fs::exists(c.started + "/" + name)) << "drawn before the start";
            continue;
        }
        ASSERT_TRUE(fs::exists(c.started + "/" + name));
        EXPECT_TRUE(support::readFile(c.started + "/" + name) ==
                    support::readFile(c.whole + "/" + name));
    }
}

TEST(CaptureStart, SoundIsTheWholeShowsSliceFromTheStartFrameToTheSample) {
    const Captures& c = captures();
    const support::Trace whole = support::readTrace(c.whole + "/t.jsonl");
    ASSERT_EQ(whole.frames.size(), size_t(END_FRAME));
    // What the device had played when frame 11999 was presented, and when the last was.
    const int64_t from = support::deliveredBytes(whole.frames[START_FRAME - 1]);
    const int64_t to = support::deliveredBytes(whole.frames[END_FRAME - 1]);
    const std::vector<uint8_t> wholeSound = support::wavData(c.whole + "/a.wav");
    const std::vector<uint8_t> startedSound = support::wavData(c.started + "/a.wav");
    ASSERT_EQ(int64_t(wholeSound.size()), to);
    ASSERT_EQ(int64_t(startedSound.size()), to - from);
    EXPECT_TRUE(std::equal(startedSound.begin(), startedSound.end(), wholeSound.begin() + from));
}

TEST(CaptureStart, TraceHoldsTheWholeShowsLinesFromTheStartFrameOn) {
    const Captures& c = captures();
    const support::Trace whole = support::readTrace(c.whole + "/t.jsonl");
    const support::Trace started = support::readTrace(c.started + "/t.jsonl");
    std::vector<std::string> expectedTicks;
    for (const std::string& tick : whole.ticks) {
        if (support::field(tick, "frame") >= double(START_FRAME)) {
            expectedTicks.push_back(tick);
        }
    }
    EXPECT_FALSE(expectedTicks.empty());
    EXPECT_EQ(started.ticks, expectedTicks);
    ASSERT_EQ(started.frames.size(), size_t(END_FRAME - START_FRAME))
        << "frames[f] is frame f, numbered from the start frame on";
    // The started trace's frame records come in file order from the start frame.
    for (size_t i = 0; i < started.frames.size(); ++i) {
        EXPECT_EQ(started.frames[i], whole.frames[size_t(START_FRAME) + i]);
    }
}

// A folder in `dir` with the show's data and 10 s of test music.
std::string tenSecondShow(const support::TempDir& dir) {
    const std::string data = dir.file("data");
    fs::create_directory(data);
    support::copyShowData(data);
    support::writeTestOgg(data + "/zove.ogg", 10.0);
    return data;
}

TEST(CaptureStart, TimesThatCantBeMetAreRefusedBeforeAnythingIsMade) {
    support::TempDir dir;
    const std::string data = tenSecondShow(dir);
    const struct {
        std::vector<std::string> args;
        std::string message; // a part of the one line on standard error
    } cases[] = {
        {{"--start", "-5"}, "--start needs a time of the show"},
        {{"--start", "1:75"}, "not '1:75'"},
        {{"--start", "abc"}, "not 'abc'"},
        {{"--start", "2e1"}, "not '2e1'"},
        // The music starts at 1.5 s and lasts 10 s.
        {{"--start", "12"}, "--start 0:12.00 is past the end of the music at 0:11.50"},
        {{"--start", "5", "--escape-at", "4"}, "--escape-at comes before --start"},
        {{"--start", "0:05", "--png-times", "4.5"}, "--png-times asks for 0:04.50, before --start"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args[0] + " " + c.args[1]);
        const std::string out = dir.file("out");
        const support::ProcessResult run = support::runProcess(
            support::captureArgs(data, out, plus(c.args, {"--wav", "a.wav"})), dir.path(), {}, 60.0);
        EXPECT_EQ(run.status, 2);
        EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
        EXPECT_FALSE(fs::exists(out)) << "nothing is made";
    }
}

TEST(CaptureStart, StillsAloneEndTheRunAtTheLastOne) {
    support::TempDir dir;
    const std::string data = tenSecondShow(dir);
    const support::ProcessResult run = support::runProcess(
        support::captureArgs(data, dir.file("out"), {"--png-times", "1,2.5"}), dir.path(), {},
        60.0);
    EXPECT_EQ(run.status, 0) << run.err;
    // 2.5 s is frame 150: frames 0 to 150 are drawn, and no more.
    EXPECT_NE(run.err.find("vyx-capture: 151 frames (2.52 s of show)"), std::string::npos)
        << run.err;
    EXPECT_TRUE(fs::exists(dir.file("out/frame-000150.png")));
}

} // namespace
