// The player's keys on the real vyx under Xvfb, as a viewer used to a video
// player presses them, with SDL's disk audio driver recording what the device
// played: q ends the show; f switches between a window and the whole screen;
// m mutes and 9, 0 and --volume set the sound's level of what the device
// plays only; Up and Down jump a minute; '.' and ',' pause on the frames of
// the grid one after another, and s saves the frame on show, the frame
// vyx-capture renders at that moment; --loop plays the show again and again.
#include "platform/platform.h"
#include "platform/png_file.h"

#include "support/fixtures.h"
#include "support/played_music.h"
#include "support/process.h"
#include "support/screen.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <regex>
#include <thread>

namespace {

constexpr int DARK = 8;
constexpr const char* CAPTION = "OpenGL/SDL";
constexpr size_t BUFFER_BYTES = platform::AUDIO_BUFFER_BYTES;
constexpr double BUFFER_SECONDS = platform::AUDIO_BUFFER_MS / 1000.0;

void sleepSeconds(double seconds) {
    std::this_thread::sleep_for(std::chrono::milliseconds(int64_t(seconds * 1000.0)));
}

class Player : public ::testing::Test {
protected:
    static void SetUpTestSuite() { xvfb = new support::Xvfb(); }
    static void TearDownTestSuite() { delete xvfb; }

    void prepare(double musicSeconds) {
        support::copyShowData(dir.path());
        support::writeTestOgg(dir.file("zove.ogg"), musicSeconds);
        decoded = support::decodeOgg(dir.file("zove.ogg"));
    }

    // vyx with `args`, a buffer played every 23 ms, once its picture is up.
    std::unique_ptr<support::ChildProcess> start(const std::vector<std::string>& args = {}) {
        std::vector<std::string> argv = {VYX_BINARY};
        argv.insert(argv.end(), args.begin(), args.end());
        auto show = std::make_unique<support::ChildProcess>(
            argv, dir.path(), support::showEnvironment(xvfb->display(), dir.file("audio.raw"), 23));
        EXPECT_TRUE(support::waitForWindow(xvfb->display(), CAPTION));
        EXPECT_TRUE(support::waitForPicture(xvfb->display(), DARK, 60.0)) << "the fade-in";
        return show;
    }

    void press(const std::string& key) { EXPECT_TRUE(support::pressKey(xvfb->display(), key)); }

    std::string played() const { return support::readFile(dir.file("audio.raw")); }

    support::ProcessResult end(support::ChildProcess& show) {
        press("Escape");
        const support::ProcessResult result = show.wait(60.0);
        EXPECT_EQ(result.status, 0) << result.err;
        return result;
    }

    // The size of the show's window as the X server has it; 0 x 0 when none.
    std::pair<int, int> windowSize() const {
        for (const support::TopLevelWindow& window : support::topLevelWindows(xvfb->display())) {
            if (window.name == CAPTION && window.mapped) {
                return {window.width, window.height};
            }
        }
        return {0, 0};
    }
    bool waitForWindowSize(int width, int height) const {
        for (int i = 0; i < 200; ++i) {
            if (windowSize() == std::make_pair(width, height)) {
                return true;
            }
            sleepSeconds(0.1);
        }
        return false;
    }

    static support::Xvfb* xvfb;
    support::TempDir dir;
    std::vector<uint8_t> decoded;
};
support::Xvfb* Player::xvfb = nullptr;

TEST_F(Player, QEndsTheShowAsEscapeDoes) {
    prepare(40.0);
    auto show = start();
    press("q");
    const support::ProcessResult result = show->wait(30.0);
    EXPECT_TRUE(result.exited);
    EXPECT_EQ(result.status, 0);
}

TEST_F(Player, FSwitchesBetweenAWindowAndTheWholeScreen) {
    prepare(40.0);
    auto show = start({"--window=640x480"});
    EXPECT_TRUE(waitForWindowSize(640, 480));
    press("f");
    EXPECT_TRUE(waitForWindowSize(1024, 768)) << "the whole screen";
    EXPECT_TRUE(support::waitForPicture(xvfb->display(), DARK, 30.0)) << "a picture in it";
    press("f");
    EXPECT_TRUE(waitForWindowSize(640, 480)) << "the window again";
    end(*show);
}

// While muted the device plays zeros, the music going on underneath; after
// m again it plays the music's own bytes.
TEST_F(Player, MWritesSilenceThenTheMusicAgain) {
    prepare(40.0);
    auto show = start();
    sleepSeconds(1.0);
    press("m");
    sleepSeconds(1.5);
    press("m");
    sleepSeconds(1.5);
    end(*show);
    const std::string raw = played();
    // From the music's first buffer: music, then a silent stretch, then music.
    std::vector<char> kinds; // 'm' a buffer of the music, 's' a silent one
    std::vector<size_t> indices;
    for (size_t at = 0; at + BUFFER_BYTES <= raw.size(); at += BUFFER_BYTES) {
        const std::string buffer = raw.substr(at, BUFFER_BYTES);
        const std::vector<size_t> music = support::musicBuffers(buffer, decoded);
        if (!music.empty()) {
            kinds.push_back('m');
            indices.push_back(music[0]);
        } else if (support::silentFrom(buffer, 0)) {
            kinds.push_back('s');
        } else {
            kinds.push_back('x'); // scaled by the fade-out
        }
    }
    const std::string pattern(kinds.begin(), kinds.end());
    EXPECT_TRUE(std::regex_search(pattern, std::regex("m{20,}s{40,}m{40,}"))) << pattern;
    for (size_t i = 1; i < indices.size(); ++i) {
        EXPECT_GT(indices[i], indices[i - 1]) << "the music went on while muted";
    }
}

TEST_F(Player, VolumeScalesOnlyWhatTheDevicePlays) {
    prepare(40.0);
    {
        auto show = start({"--volume", "0"});
        sleepSeconds(1.5);
        end(*show);
        const std::string raw = played();
        EXPECT_GT(raw.size(), 40 * BUFFER_BYTES);
        EXPECT_TRUE(support::silentFrom(raw, 0)) << "silence at 0 %";
    }
    auto show = start({"--volume=50"});
    sleepSeconds(1.5);
    end(*show);
    // Each sample of the music halved, towards zero.
    std::vector<uint8_t> halved = decoded;
    for (size_t at = 0; at + 1 < halved.size(); at += 2) {
        int16_t sample;
        std::memcpy(&sample, halved.data() + at, 2);
        sample = int16_t(sample / 2);
        std::memcpy(halved.data() + at, &sample, 2);
    }
    const std::vector<size_t> music = support::musicBuffers(played(), halved);
    ASSERT_GT(music.size(), 40u) << "the music at half its level";
    for (size_t i = 1; i < music.size(); ++i) {
        EXPECT_EQ(music[i], music[i - 1] + 1);
    }
}

// From 20 %, 9 twice is silence; 0 once is a tenth of the music's level.
TEST_F(Player, NineAndZeroStepTheLevel) {
    prepare(40.0);
    auto show = start({"--volume", "20"});
    press("9");
    press("9");
    sleepSeconds(1.0);
    const size_t silentFrom = played().size();
    sleepSeconds(1.0);
    const std::string silent = played();
    press("0");
    sleepSeconds(1.0);
    const size_t tenthFrom = played().size();
    sleepSeconds(1.0);
    end(*show);
    EXPECT_TRUE(support::silentFrom(silent, silentFrom)) << "9 twice from 20 %";
    std::vector<uint8_t> tenth = decoded;
    for (size_t at = 0; at + 1 < tenth.size(); at += 2) {
        int16_t sample;
        std::memcpy(&sample, tenth.data() + at, 2);
        sample = int16_t(sample * 10 / 100);
        std::memcpy(tenth.data() + at, &sample, 2);
    }
    EXPECT_GT(support::musicBuffers(played().substr(tenthFrom), tenth).size(), 20u)
        << "0 once: the music at a tenth";
}

TEST_F(Player, UpAndDownJumpAMinute) {
    prepare(150.0);
    auto show = start();
    sleepSeconds(1.0);
    press("Up");
    sleepSeconds(1.5);
    press("Down");
    sleepSeconds(1.5);
    end(*show);
    const std::vector<size_t> music = support::musicBuffers(played(), decoded);
    std::vector<double> jumps;
    for (size_t i = 1; i < music.size(); ++i) {
        if (music[i] != music[i - 1] + 1) {
            jumps.push_back((double(music[i]) - double(music[i - 1])) * BUFFER_SECONDS);
        }
    }
    ASSERT_EQ(jumps.size(), 2u);
    // From where the music stood, to the nearest frame, give or take a
    // buffer the device took meanwhile.
    EXPECT_NEAR(jumps[0], 60.0, 0.1);
    EXPECT_NEAR(jumps[1], -60.0, 0.1);
}

// The frame a screenshot's name gives: its moment on the 60 fps grid.
int64_t frameOfName(const std::string& name) {
    std::smatch match;
    EXPECT_TRUE(std::regex_match(name, match, std::regex(R"(vyx-(\d+)m(\d\d\.\d{3})s\.png)")))
        << name;
    const double seconds = std::stod(match[1]) * 60.0 + std::stod(match[2]);
    return std::llround(seconds * 60.0);
}

// Held against vyx-capture's frame: the window's GL and the headless one
// can't give the same bytes (the headless pbuffer blends at 10 bits a
// channel and keeps 16 bits of depth, the window 8 and 32), so a byte may be
// off by one or two where layers blend, and a few more where near surfaces
// meet; a frame of another moment differs in most of its bytes.
void expectCapturedFrame(const std::string& screenshot, const std::string& dataDir,
                         const std::string& outDir, int64_t frame) {
    const support::ProcessResult capture = support::runProcess(
        {VYX_CAPTURE_BINARY, "--data", dataDir, "--out", outDir, "--size", "640x480", "--start",
         std::to_string(double(frame) / 60.0), "--frames", "1", "--png-every", "1"},
        dataDir, {}, 300.0);
    ASSERT_EQ(capture.status, 0) << capture.err;
    char still[32];
    std::snprintf(still, sizeof still, "/frame-%06lld.png", static_cast<long long>(frame));
    RgbPicture shot, captured;
    std::string error;
    ASSERT_TRUE(readPng(screenshot, shot, error)) << error;
    ASSERT_TRUE(readPng(outDir + still, captured, error)) << error;
    ASSERT_EQ(shot.width, 640);
    ASSERT_EQ(shot.height, 480);
    ASSERT_EQ(shot.pixels.size(), captured.pixels.size());
    size_t offByMoreThan4 = 0, offByMoreThan24 = 0;
    double total = 0.0;
    for (size_t i = 0; i < shot.pixels.size(); ++i) {
        const int off = std::abs(int(shot.pixels[i]) - int(captured.pixels[i]));
        offByMoreThan4 += off > 4 ? 1 : 0;
        offByMoreThan24 += off > 24 ? 1 : 0;
        total += off;
    }
    const double bytes = double(shot.pixels.size());
    EXPECT_LT(total / bytes, 0.25) << screenshot << ": the mean difference of a byte";
    EXPECT_LT(double(offByMoreThan4) / bytes, 0.001) << screenshot;
    EXPECT_LT(double(offByMoreThan24) / bytes, 0.0002) << screenshot;
}

TEST_F(Player, StepsPauseOnFramesOfTheGridAndScreenshotsAreThem) {
    prepare(60.0);
    auto show = start({"--window=640x480", "--start", "30"});
    const std::vector<std::string> keys = {"period", "s", "period", "s", "comma", "comma", "s"};
    for (const std::string& key : keys) {
        press(key);
        sleepSeconds(1.0);
    }
    const support::ProcessResult result = end(*show);
    std::vector<std::string> names;
    std::smatch match;
    const std::regex saved("vyx: saved (vyx-[^ ]+\\.png)\n");
    for (auto it = std::sregex_iterator(result.out.begin(), result.out.end(), saved);
         it != std::sregex_iterator(); ++it) {
        names.push_back((*it)[1]);
    }
    ASSERT_EQ(names.size(), 3u) << result.out;
    const int64_t first = frameOfName(names[0]);
    EXPECT_EQ(frameOfName(names[1]), first + 1) << "'.' steps one frame on";
    EXPECT_EQ(frameOfName(names[2]), first - 1) << "',' steps one frame back";
    EXPECT_GE(first, 30 * 60);
    for (const std::string& name : names) {
        ASSERT_TRUE(std::filesystem::exists(dir.file(name))) << "saved in the working folder";
        expectCapturedFrame(dir.file(name), dir.path(), dir.file("capture"), frameOfName(name));
    }
}

TEST_F(Player, ASecondScreenshotOfTheSameMomentKeepsTheFirst) {
    prepare(40.0);
    auto show = start({"--window=640x480"});
    press("period");
    sleepSeconds(1.0);
    press("s");
    sleepSeconds(1.0);
    const std::string shotName = [&] {
        for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
            if (entry.path().extension() == ".png") {
                return entry.path().filename().string();
            }
        }
        return std::string();
    }();
    ASSERT_FALSE(shotName.empty());
    support::writeFile(dir.file(shotName), "the viewer's own");
    press("s");
    sleepSeconds(1.0);
    const support::ProcessResult result = end(*show);
    EXPECT_EQ(support::readFile(dir.file(shotName)), "the viewer's own");
    EXPECT_NE(result.err.find("vyx: cannot create " + shotName + ": File exists"), std::string::npos)
        << result.err;
}

TEST_F(Player, LoopPlaysTheShowAgainUntilEscape) {
    prepare(3.0);
    auto show = start({"--loop"});
    // The music's first buffer, played a second and a third time.
    int plays = 0;
    for (int i = 0; i < 600 && plays < 3; ++i) {
        sleepSeconds(0.1);
        const std::vector<size_t> music = support::musicBuffers(played(), decoded);
        plays = int(std::count(music.begin(), music.end(), size_t(0)));
    }
    EXPECT_GE(plays, 3) << "the music from its start three times";
    const support::ProcessResult result = end(*show);
    EXPECT_TRUE(result.exited);
}

} // namespace
