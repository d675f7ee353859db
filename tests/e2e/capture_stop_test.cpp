// The real vyx-capture stopped from outside: SIGINT or SIGTERM mid-capture
// finishes every output up to a frame boundary; a second signal ends it at
// once; an ffmpeg that stops reading is given up on. ffmpeg is started
// through a wrapper in PATH that notes its process id, to see it gone.
#include "capture/ffmpeg_pipe.h"
#include "platform/platform.h"
#include "support/capture_output.h"
#include "support/fixtures.h"
#include "support/process.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>

namespace {

namespace fs = std::filesystem;

constexpr int FPS = 30; // a frame (33 ms) is longer than a device buffer (23 ms)
constexpr double RUN_SECONDS = 600.0;

std::vector<std::string> namesIn(const std::string& folder) {
    std::vector<std::string> names;
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(folder, error)) {
        names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

// The real ffmpeg's path, from PATH.
std::string realFfmpeg() {
    const std::string path = std::getenv("PATH") != nullptr ? std::getenv("PATH") : "";
    size_t start = 0;
    for (;;) {
        const size_t colon = path.find(':', start);
        const std::string candidate = path.substr(start, colon - start) + "/ffmpeg";
        if (access(candidate.c_str(), X_OK) == 0) {
            return candidate;
        }
        if (colon == std::string::npos) {
            return "";
        }
        start = colon + 1;
    }
}

bool processGone(pid_t pid) {
    return pid > 0 && kill(pid, 0) != 0 && errno == ESRCH;
}

// A folder with a short show's data and a bin/ folder whose ffmpeg notes its
// process id in `pidFile` and then runs `body`.
struct StopFixture {
    support::TempDir dir;
    std::string data = dir.file("data");
    std::string bin = dir.file("bin");
    std::string out = dir.file("out");
    std::string pidFile = dir.file("ffmpeg.pid");

    explicit StopFixture(const std::string& body) {
        fs::create_directory(data);
        support::copyShowData(data);
        support::writeTestOgg(data + "/zove.ogg", 8.0);
        fs::create_directory(bin);
        support::writeFile(bin + "/ffmpeg", "#!/bin/sh\necho $$ > " + pidFile + "\n" + body + "\n");
        fs::permissions(bin + "/ffmpeg", fs::perms::owner_all);
    }

    std::map<std::string, std::string> env() const {
        return {{"PATH", bin + ":" + std::getenv("PATH")}};
    }

    pid_t ffmpegPid() const { return pid_t(std::atoi(support::readFile(pidFile).c_str())); }

    // Frame records in the trace being written (under its temporary name).
    size_t framesTraced() const {
        for (const std::string& name : namesIn(out)) {
            if (name.rfind(".t.jsonl.", 0) == 0) {
                const std::string text = support::readFile(out + "/" + name);
                size_t count = 0;
                for (size_t at = text.find("\"frame\","); at != std::string::npos;
                     at = text.find("\"frame\",", at + 1)) {
                    ++count;
                }
                return count;
            }
        }
        return 0;
    }

    // Waits until the capture has traced `frames` frames; false if it never does.
    bool waitForFrames(support::ChildProcess& child, size_t frames) const {
        for (int i = 0; i < int(RUN_SECONDS * 20); ++i) {
            if (framesTraced() >= frames) {
                return true;
            }
            siginfo_t ended = {};
            if (waitid(P_PID, id_t(child.pid()), &ended, WEXITED | WNOHANG | WNOWAIT) != 0 ||
                ended.si_pid != 0) {
                return false; // it ended first
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return false;
    }
};

const std::vector<std::string> OUTPUTS = {
    "--fps", std::to_string(FPS), "--frames", "270",   "--wav",
    "a.wav", "--trace",           "t.jsonl",  "--mp4", "v.mp4"};

struct StopCase {
    int signal;
    const char* name;
};

class CaptureStop : public testing::TestWithParam<StopCase> {};

TEST_P(CaptureStop, TheFirstSignalStopsAtAFrameBoundaryWithEveryFileComplete) {
    if (realFfmpeg().empty() || !programInPath("ffprobe")) {
        GTEST_SKIP() << "ffmpeg is not installed";
    }
    const StopFixture setup("exec " + realFfmpeg() + " \"$@\"");
    support::ChildProcess child(support::captureArgs(setup.data, setup.out, OUTPUTS),
                                setup.dir.path(), setup.env());
    ASSERT_TRUE(setup.waitForFrames(child, 60));
    child.signal(GetParam().signal);
    const support::ProcessResult run = child.wait(RUN_SECONDS);
    ASSERT_TRUE(run.exited);
    EXPECT_EQ(run.status, 128 + GetParam().signal);

    // One line says where, after the progress lines.
    const std::string stopped =
        std::string("vyx-capture: stopped by ") + GetParam().name + " after frame ";
    const size_t at = run.err.find(stopped);
    ASSERT_NE(at, std::string::npos) << run.err;
    EXPECT_EQ(run.err.find('\n', at), run.err.size() - 1) << run.err;
    const int64_t lastFrame = std::atoll(run.err.c_str() + at + stopped.size());
    EXPECT_GE(lastFrame, 59);
    EXPECT_LT(lastFrame, 269);
    const double seconds = double(lastFrame + 1) / FPS;

    EXPECT_EQ(namesIn(setup.out), (std::vector<std::string>{"a.wav", "t.jsonl", "v.mp4"}));
    // The trace ends on the whole record of the last frame.
    const std::string traceText = support::readFile(setup.out + "/t.jsonl");
    ASSERT_FALSE(traceText.empty());
    EXPECT_EQ(traceText.back(), '\n');
    const support::Trace trace = support::readTrace(setup.out + "/t.jsonl");
    ASSERT_EQ(int64_t(trace.frames.size()), lastFrame + 1);
    EXPECT_EQ(int64_t(support::field(trace.frames.back(), "frame")), lastFrame);

    // The WAV's header counts every sample after it, which are every byte the
    // device played: from the start of playback to the end of the last frame,
    // less than a device buffer past it.
    const std::string wav = support::readFile(setup.out + "/a.wav");
    ASSERT_GT(wav.size(), size_t(support::WAV_HEADER_BYTES));
    uint32_t riffSize = 0, dataSize = 0;
    std::memcpy(&riffSize, wav.data() + 4, 4);
    std::memcpy(&dataSize, wav.data() + 40, 4);
    EXPECT_EQ(dataSize, wav.size() - support::WAV_HEADER_BYTES);
    EXPECT_EQ(riffSize, wav.size() - 8);
    EXPECT_EQ(int64_t(dataSize), support::deliveredBytes(trace.frames.back()));
    size_t playbackFrame = 0;
    while (playbackFrame < trace.frames.size() &&
           support::deliveredBytes(trace.frames[playbackFrame]) == 0) {
        ++playbackFrame;
    }
    ASSERT_LT(playbackFrame, trace.frames.size());
    const double wavEnd =
        double(playbackFrame) / FPS + double(dataSize) / platform::AUDIO_BYTES_PER_SECOND;
    EXPECT_NEAR(wavEnd, seconds, 1.0 / FPS);

    // The MP4 was closed by ffmpeg: it plays, picture and sound to the same frame.
    const std::string durations =
        support::runTool({"ffprobe", "-v", "error", "-show_entries", "stream=codec_name,duration",
                          "-of", "csv=p=0", setup.out + "/v.mp4"},
                         setup.dir.path());
    const size_t h264 = durations.find("h264,");
    const size_t aac = durations.find("aac,");
    ASSERT_TRUE(h264 != std::string::npos && aac != std::string::npos) << durations;
    EXPECT_NEAR(std::atof(durations.c_str() + h264 + 5), seconds, 0.001) << durations;
    EXPECT_NEAR(std::atof(durations.c_str() + aac + 4), seconds, 1.0 / FPS) << durations;
    EXPECT_TRUE(processGone(setup.ffmpegPid()));
}

INSTANTIATE_TEST_SUITE_P(Signals, CaptureStop,
                         testing::Values(StopCase{SIGINT, "SIGINT"}, StopCase{SIGTERM, "SIGTERM"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(CaptureStop, ASecondSignalEndsItAtOnceKeepingNoFile) {
    if (realFfmpeg().empty()) {
        GTEST_SKIP() << "ffmpeg is not installed";
    }
    const StopFixture setup("exec " + realFfmpeg() + " \"$@\"");
    support::ChildProcess child(support::captureArgs(setup.data, setup.out, OUTPUTS),
                                setup.dir.path(), setup.env());
    ASSERT_TRUE(setup.waitForFrames(child, 30));
    child.signal(SIGINT);
    child.signal(SIGTERM);
    const support::ProcessResult run = child.wait(RUN_SECONDS);
    ASSERT_TRUE(run.exited);
    EXPECT_EQ(run.status, 128 + SIGTERM) << run.err;
    EXPECT_NE(run.err.find("ended at once"), std::string::npos) << run.err;
    EXPECT_FALSE(fs::exists(setup.out))
        << "files left: " << testing::PrintToString(namesIn(setup.out));
    EXPECT_TRUE(processGone(setup.ffmpegPid()));
}

TEST(CaptureStall, AnFfmpegThatStopsReadingIsGivenUpOnAfterTheDeadline) {
    // This ffmpeg takes nothing and never ends: only the deadline ends the capture.
    const StopFixture setup("exec sleep 900");
    fs::create_directory(setup.out);
    support::writeFile(setup.out + "/v.mp4", "an earlier video");
    const support::ProcessResult run =
        support::runProcess(support::captureArgs(setup.data, setup.out, OUTPUTS), setup.dir.path(),
                            setup.env(), FFMPEG_STALL_SECONDS + 60.0);
    const pid_t fake = setup.ffmpegPid();
    ASSERT_TRUE(run.exited) << "no end within the deadline";
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find("ffmpeg stalled: it took no data for 30 s"), std::string::npos)
        << run.err;
    EXPECT_EQ(namesIn(setup.out), std::vector<std::string>{"v.mp4"});
    EXPECT_EQ(support::readFile(setup.out + "/v.mp4"), "an earlier video");
    EXPECT_TRUE(processGone(fake));
    if (!processGone(fake)) {
        kill(fake, SIGKILL);
    }
}

} // namespace
