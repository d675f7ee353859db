// The live show's frames on the real vyx under Xvfb: --frame-times writes one
// line a presented frame, an iconified window presents none while its music
// plays on, and a render scale below 1 still fills the whole 4:3 picture
// between black bars, while a screenshot is drawn whole.
#include "platform/png_file.h"

#include "support/fixtures.h"
#include "support/live_show.h"
#include "support/screen.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <sstream>

namespace {

using support::DARK;
using support::LiveShow;

class LiveFrames : public ::testing::Test {
protected:
    void SetUp() override {
        support::copyShowData(dir.path());
        support::writeTestOgg(dir.file("zove.ogg"), 30.0);
        decoded = support::decodeOgg(dir.file("zove.ogg"));
    }

    support::TempDir dir;
    std::vector<uint8_t> decoded;
};

TEST_F(LiveFrames, FrameTimesHasALineForEachFrame) {
    support::Xvfb xvfb;
    LiveShow show(xvfb, dir, {"--window=640x480", "--frame-times", "frames.txt"});
    ASSERT_TRUE(show.waitForMusic(decoded, 80)); // about 2 s
    show.end();
    std::istringstream log(support::readFile(dir.file("frames.txt")));
    std::string header;
    std::getline(log, header);
    EXPECT_EQ(header, "# frame show_seconds frame_ms render_scale");
    int64_t frames = 0;
    double firstSeconds = 0.0, lastSeconds = -1.0, totalMs = 0.0;
    std::string line;
    while (std::getline(log, line)) {
        std::istringstream fields(line);
        int64_t frame = -1;
        double seconds = -1.0, ms = -1.0, scale = -1.0;
        std::string more;
        ASSERT_TRUE(fields >> frame >> seconds >> ms >> scale) << line;
        EXPECT_FALSE(fields >> more) << line;
        ASSERT_EQ(frame, frames) << "frames in order, from 0";
        EXPECT_GE(seconds, lastSeconds) << line;
        EXPECT_TRUE(frame == 0 ? ms == 0.0 : ms > 0.0) << line;
        EXPECT_EQ(scale, 1.0) << "a 640x480 window is drawn whole";
        firstSeconds = frame == 0 ? seconds : firstSeconds;
        lastSeconds = seconds;
        totalMs += ms;
        ++frames;
    }
    // The fade-in, 2 s and the fade-out, at up to 60 frames a second.
    EXPECT_GT(frames, 200);
    // Each length runs from the frame before, so that together they span the
    // time from the first frame to the last. The show's time follows the
    // music once it plays, which a loaded machine's sound device may play
    // slower than the clock runs (SDL's disk driver, a buffer each 23 ms and
    // what its thread takes besides), never much faster.
    const double span = lastSeconds - firstSeconds;
    EXPECT_GT(totalMs / 1000.0, span - 0.1);
    EXPECT_LT(totalMs / 1000.0, 1.5 * span + 0.1);
}

struct LoggedFrame {
    double seconds;
    double ms;
};
std::vector<LoggedFrame> readFrameTimes(const std::string& path) {
    std::istringstream log(support::readFile(path));
    std::string line;
    std::getline(log, line); // the header
    std::vector<LoggedFrame> frames;
    int64_t frame = 0;
    double seconds = 0.0, ms = 0.0, scale = 0.0;
    while (log >> frame >> seconds >> ms >> scale) {
        frames.push_back({seconds, ms});
    }
    return frames;
}

// Unmapped, as an iconified window is, for 150 buffers of its music (about
// 3.5 s): the show presents no frame while its sound plays on, and the
// first frame once it is mapped again shows where the music has got to.
TEST_F(LiveFrames, AnIconifiedWindowDrawsNothingWhileItsMusicPlaysOn) {
    support::Xvfb xvfb;
    LiveShow show(xvfb, dir, {"--window=640x480", "--frame-times", "frames.txt"});
    ASSERT_TRUE(show.waitForMusic(decoded, 40));
    ASSERT_TRUE(support::mapWindows(xvfb.display(), support::SHOW_CAPTION, false));
    ASSERT_TRUE(show.waitForMusic(decoded, 150)) << "the sound stopped while iconified";
    ASSERT_TRUE(support::mapWindows(xvfb.display(), support::SHOW_CAPTION, true));
    ASSERT_TRUE(show.waitForMusic(decoded, 40));
    show.end();
    const std::vector<LoggedFrame> frames = readFrameTimes(dir.file("frames.txt"));
    ASSERT_GT(frames.size(), 100u);
    // Loaded machines stall now and then, but not for two seconds.
    size_t gaps = 0, gap = 0;
    for (size_t i = 1; i < frames.size(); ++i) {
        if (frames[i].ms > 2000.0) {
            ++gaps;
            gap = i;
        }
    }
    ASSERT_EQ(gaps, 1u) << "frames went on while iconified, or stopped more than once";
    // 150 buffers are 3.48 s of sound; the gap takes in a little of its ends.
    EXPECT_GT(frames[gap].ms, 3000.0);
    EXPECT_NEAR(frames[gap].seconds - frames[gap - 1].seconds, frames[gap].ms / 1000.0, 0.2)
        << "the show did not keep up with its music";
}

// Of the picture's pixels side by side in its rows (1920 x 1080, the picture
// from column 240 on), the pairs that differ: `within` those whose left one
// is in an even column of the picture, the pairs a stretch of twice the size
// makes of one drawn pixel; `across` the others.
struct SideBySide {
    size_t within = 0;
    size_t across = 0;
};
SideBySide differingPairs(const std::vector<uint8_t>& rgb) {
    SideBySide pairs;
    for (int y = 0; y < 1080; ++y) {
        for (int x = 240; x < 240 + 1440 - 1; ++x) {
            const uint8_t* left = &rgb[(size_t(y) * 1920 + size_t(x)) * 3];
            if (std::memcmp(left, left + 3, 3) != 0) {
                ((x - 240) % 2 == 0 ? pairs.within : pairs.across) += 1;
            }
        }
    }
    return pairs;
}

TEST_F(LiveFrames, HalfTheScaleStillFillsThePicture) {
    support::Xvfb xvfb(1920, 1080);
    LiveShow show(xvfb, dir, {"--desktop", "--render-scale", "0.5"});
    // The fade-in done: 8 beat ticks of music, then its 201 frames.
    ASSERT_TRUE(show.waitForMusic(decoded, 250, 60.0));
    const support::ScreenImage screen = support::grabScreen(xvfb.display());
    show.press("s");
    EXPECT_NE(show.waitForOutput("vyx: saved "), "");
    show.end();
    ASSERT_EQ(screen.width, 1920);
    // Each pixel drawn is a block of two by two on the screen.
    const SideBySide onScreen = differingPairs(screen.rgb);
    EXPECT_GT(onScreen.across, 1000u);
    EXPECT_EQ(onScreen.within, 0u);
    // The screenshot's frame is drawn whole: its neighbours differ as often
    // within a would-be block as across.
    std::string shot;
    for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
        if (entry.path().extension() == ".png") {
            shot = entry.path().string();
        }
    }
    ASSERT_FALSE(shot.empty()) << "no screenshot saved";
    RgbPicture saved;
    std::string error;
    ASSERT_TRUE(readPng(shot, saved, error)) << error;
    ASSERT_EQ(saved.width, 1920);
    ASSERT_EQ(saved.height, 1080);
    const SideBySide inShot = differingPairs(saved.pixels);
    EXPECT_GT(inShot.across, 1000u);
    EXPECT_GT(double(inShot.within), 0.5 * double(inShot.across));
    // The picture is 1440 wide between bars of 240; drawn at half its size and
    // stretched, every part of it shows the show, none the black of a part
    // left undrawn.
    EXPECT_LE(screen.brightestInColumns(0, 240), DARK);
    EXPECT_LE(screen.brightestInColumns(1680, 1920), DARK);
    for (int quarter = 0; quarter < 4; ++quarter) {
        const int x0 = 240 + (quarter % 2) * 720, y0 = (quarter / 2) * 540;
        size_t black = 0;
        for (int y = y0; y < y0 + 540; y += 4) {
            for (int x = x0; x < x0 + 720; x += 4) {
                const uint8_t* pixel = &screen.rgb[(size_t(y) * 1920 + size_t(x)) * 3];
                black += std::max({pixel[0], pixel[1], pixel[2]}) <= DARK ? 1 : 0;
            }
        }
        EXPECT_LT(black, size_t(180 * 135 / 100)) << "quarter " << quarter;
    }
}

} // namespace
