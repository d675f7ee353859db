// The viewer's controls on the real vyx under Xvfb, with SDL's disk audio
// driver recording what the device played: Space holds the picture and the
// sound and lets them go on where they stopped; Right jumps the music 10 s on
// from where it stands, however far the device lags behind the clock; a
// paused show still ends when asked to; and --start refuses a time it can't
// use before anything is opened.
#include "platform/platform.h"

#include "support/fixtures.h"
#include "support/played_music.h"
#include "support/process.h"
#include "support/screen.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <functional>
#include <thread>

namespace {

constexpr size_t BUFFER_BYTES = platform::AUDIO_BUFFER_BYTES;
constexpr int DARK = 8;
constexpr double BUFFER_SECONDS = platform::AUDIO_BUFFER_MS / 1000.0;

void sleepSeconds(double seconds) {
    std::this_thread::sleep_for(std::chrono::milliseconds(int64_t(seconds * 1000.0)));
}

class Controls : public ::testing::Test {
protected:
    static void SetUpTestSuite() { xvfb = new support::Xvfb(); }
    static void TearDownTestSuite() { delete xvfb; }

    void SetUp() override {
        support::copyShowData(dir.path());
        support::writeTestOgg(dir.file("zove.ogg"), 40.0);
        decoded = support::decodeOgg(dir.file("zove.ogg"));
    }

    // The show, with the disk driver playing a buffer every 23 ms: about as
    // fast as a sound card would.
    std::unique_ptr<support::ChildProcess> start() {
        auto show = std::make_unique<support::ChildProcess>(
            std::vector<std::string>{VYX_BINARY}, dir.path(),
            support::showEnvironment(xvfb->display(), dir.file("audio.raw"), 23));
        EXPECT_TRUE(support::waitForWindow(xvfb->display(), "OpenGL/SDL"));
        EXPECT_TRUE(support::waitForPicture(xvfb->display(), DARK, 60.0)) << "the fade-in";
        return show;
    }

    void press(const std::string& key) { EXPECT_TRUE(support::pressKey(xvfb->display(), key)); }

    std::string played() const { return support::readFile(dir.file("audio.raw")); }

    // Ends the show by Escape, and lists the music's buffers it played.
    std::vector<size_t> endAndListMusic(support::ChildProcess& show) {
        press("Escape");
        const support::ProcessResult result = show.wait(60.0);
        EXPECT_EQ(result.status, 0) << result.err;
        return musicBuffers(played());
    }

    std::vector<size_t> musicBuffers(const std::string& raw) const {
        return support::musicBuffers(raw, decoded);
    }

    static support::Xvfb* xvfb;
    support::TempDir dir;
    std::vector<uint8_t> decoded;
};

support::Xvfb* Controls::xvfb = nullptr;

TEST_F(Controls, SpaceHoldsPictureAndSoundAndLetsThemGoOnWhereTheyStopped) {
    auto show = start();
    sleepSeconds(1.0);
    press("space");
    sleepSeconds(0.7); // the device's last buffers of music play out
    const support::ScreenImage before = support::grabScreen(xvfb->display());
    const size_t heldFrom = played().size();
    sleepSeconds(1.0);
    const support::ScreenImage after = support::grabScreen(xvfb->display());
    const std::string held = played();
    ASSERT_GT(before.width, 0);
    EXPECT_TRUE(before.rgb == after.rgb) << "the picture holds still";
    EXPECT_GT(held.size(), heldFrom + 20 * BUFFER_BYTES) << "the device plays on";
    EXPECT_TRUE(support::silentFrom(held, heldFrom)) << "in silence";

    press("space");
    sleepSeconds(1.0);
    const std::vector<size_t> music = endAndListMusic(*show);
    ASSERT_GT(music.size(), 80u);
    for (size_t i = 1; i < music.size(); ++i) {
        ASSERT_EQ(music[i], music[i - 1] + 1) << "the music goes on where it stopped, buffer " << i;
    }
    const support::ScreenImage moving = support::grabScreen(xvfb->display());
    EXPECT_FALSE(moving.rgb == after.rgb) << "the picture moved on again";
}

TEST_F(Controls, RightJumpsTheMusicTenSecondsOn) {
    auto show = start();
    sleepSeconds(1.0);
    press("Right");
    sleepSeconds(1.5);
    const std::vector<size_t> music = endAndListMusic(*show);
    ASSERT_GT(music.size(), 80u);
    std::vector<long> jumps;
    for (size_t i = 1; i < music.size(); ++i) {
        if (music[i] != music[i - 1] + 1) {
            jumps.push_back(long(music[i]) - long(music[i - 1]));
        }
    }
    ASSERT_EQ(jumps.size(), 1u) << "one jump, where Right was pressed";
    // 10 s of music is 430.7 buffers, counted from where the music stood, to
    // the nearest frame, give or take a buffer the device took meanwhile.
    EXPECT_NEAR(double(jumps[0]) * BUFFER_SECONDS, 10.0, 0.1);
}

// A viewer who pauses and then asks to leave expects the show to leave: it
// goes on, fades out and ends, whichever way the request comes. The fade's
// 201 frames take 3.4 s at 60 frames a second, longer on a loaded machine;
// a show that ignored the request would stay paused for ever.
TEST_F(Controls, EscapeOrSigtermWhilePausedEndTheShow) {
    const struct {
        const char* name;
        std::function<void(support::ChildProcess&)> ask;
    } requests[] = {
        {"Escape", [this](support::ChildProcess&) { press("Escape"); }},
        {"SIGTERM", [](support::ChildProcess& show) { show.signal(SIGTERM); }},
    };
    for (const auto& request : requests) {
        SCOPED_TRACE(request.name);
        auto show = start();
        press("space");
        sleepSeconds(0.5);
        request.ask(*show);
        const support::ProcessResult result = show->wait(60.0);
        EXPECT_TRUE(result.exited) << "still paused after 60 s";
        EXPECT_EQ(result.status, 0) << result.err;
    }
}

TEST_F(Controls, StartRefusesATimeItCantUseBeforeOpeningAnything) {
    const struct {
        std::string value;
        std::string message;
    } cases[] = {
        {"abc", "vyx: --start needs a time of the show, in seconds (200) or minutes and seconds "
                "(3:20), not 'abc' (see vyx --help)\n"},
        {"-3", "vyx: --start needs a time of the show, in seconds (200) or minutes and seconds "
               "(3:20), not '-3' (see vyx --help)\n"},
        // 40 s of music from 1.5 s.
        {"0:42", "vyx: --start 0:42.00 is past the end of the music at 0:41.50\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        const support::ProcessResult result = support::runProcess(
            {VYX_BINARY, "--start", c.value}, dir.path(),
            support::showEnvironment(xvfb->display(), dir.file("audio.raw")));
        EXPECT_EQ(result.status, 2);
        EXPECT_EQ(support::withoutDiskNotice(result.err), c.message);
        EXPECT_FALSE(std::filesystem::exists(dir.file("audio.raw"))) << "no device opened";
    }
}

} // namespace
