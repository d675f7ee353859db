// The whole show through the real vyx binary under Xvfb, with SDL's disk
// audio driver recording what the device played: the picture stays black until
// the fade-in, the music plays exactly as decoded, Escape and quit requests
// fade picture and sound out together, and the show always ends with status 0.
#include "platform/platform.h"

#include "support/fixtures.h"
#include "support/live_show.h"
#include "support/played_music.h"
#include "support/screen.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstring>

namespace {

using support::DARK;
using support::LiveShow;

constexpr size_t BUFFER_BYTES = platform::AUDIO_BUFFER_BYTES;
// The fade-in done, in buffers of music: its tick 8 comes 8 x 37770 bytes
// (83 buffers) into the music, then 201 frames (3.35 s, 145 buffers) of fade.
constexpr size_t FADED_IN_BUFFERS = 83 + 145 + 20;

class Show : public support::LiveShowTest {
protected:
    // The show as it starts, before its picture has faded in.
    std::unique_ptr<LiveShow> start() {
        return std::make_unique<LiveShow>(
            *xvfb, dir, std::vector<std::string>{},
            support::LiveStart{support::callLogEnvironment(dir.file("calls.log")), false});
    }

    bool waitForPicture(double seconds) {
        return support::waitForPicture(xvfb->display(), DARK, seconds);
    }

    void waitForWindow() {
        ASSERT_TRUE(support::waitForWindow(xvfb->display(), "OpenGL/SDL"))
            << "the window never appeared";
    }

    void pressEscape() { ASSERT_TRUE(support::pressKey(xvfb->display(), "Escape")); }

    // What the device played from the first buffer of music on: the disk
    // driver also records the silence it played while the device was paused.
    std::vector<uint8_t> playedMusic() {
        const std::string raw = support::readFile(dir.file("audio.raw"));
        for (size_t at = 0; at + BUFFER_BYTES <= raw.size(); at += BUFFER_BYTES) {
            if (std::memcmp(raw.data() + at, decoded.data(), BUFFER_BYTES) == 0) {
                return std::vector<uint8_t>(raw.begin() + long(at), raw.end());
            }
            EXPECT_TRUE(std::all_of(raw.begin() + long(at), raw.begin() + long(at + BUFFER_BYTES),
                                    [](char b) { return b == 0; }))
                << "only silence plays before the music, at byte " << at;
        }
        ADD_FAILURE() << "the music never started";
        return {};
    }
};

int16_t sampleAt(const std::vector<uint8_t>& bytes, size_t index) {
    int16_t sample;
    std::memcpy(&sample, &bytes[2 * index], 2);
    return sample;
}

// The master level after each fade-out step, as the show computes it.
std::vector<float> fadeOutLevels() {
    std::vector<float> levels = {1.0f};
    while (levels.back() > 0.0f) {
        const double s = double(levels.back()) - double(0.005f);
        levels.push_back(s <= 0.0 ? 0.0f : float(s));
    }
    return levels;
}

// Checks that `played` is the decoded music, from some buffer on scaled by a
// falling master level (each buffer by one level of the fade-out, truncated
// toward zero), then silence. Returns the byte where the scaling began.
size_t expectMusicThenFadeOut(const std::vector<uint8_t>& played,
                              const std::vector<uint8_t>& decoded) {
    const std::vector<float> levels = fadeOutLevels();
    size_t level = 0;
    size_t fadeStart = played.size();
    for (size_t at = 0; at < played.size(); at += BUFFER_BYTES) {
        const size_t samples = std::min(BUFFER_BYTES, played.size() - at) / 2;
        const size_t first = at / 2;
        auto matches = [&](float l) {
            for (size_t i = 0; i < samples; ++i) {
                const int16_t original =
                    first + i < decoded.size() / 2 ? sampleAt(decoded, first + i) : int16_t(0);
                if (sampleAt(played, first + i) != int16_t(double(original) * double(l))) {
                    return false;
                }
            }
            return true;
        };
        while (level < levels.size() && !matches(levels[level])) {
            ++level;
        }
        if (level == levels.size()) {
            ADD_FAILURE() << "buffer at byte " << at << " is no scaled copy of the music";
            return fadeStart;
        }
        if (level > 0 && fadeStart == played.size()) {
            fadeStart = at;
        }
    }
    return fadeStart;
}

TEST_F(Show, PlaysTheDecodedMusicInTheDarkUntilTheFadeInThenEndsByItself) {
    prepare(4.0);
    auto show = start();
    waitForWindow();
    // Tick 8 comes 83 buffers into the music.
    ASSERT_TRUE(show->waitForMusic(decoded, 20));
    EXPECT_LE(support::brightestPixel(xvfb->display()), DARK) << "black before tick 8";
    EXPECT_TRUE(waitForPicture(30.0)) << "the scene shows after the fade-in";
    const support::ProcessResult result = show->process().wait(120.0);
    EXPECT_TRUE(result.exited);
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.out, "");
    const std::vector<uint8_t> played = playedMusic();
    ASSERT_GE(played.size(), decoded.size());
    EXPECT_TRUE(std::equal(decoded.begin(), decoded.end(), played.begin()))
        << "the whole stream plays unscaled: its end starts the fade-out";
    EXPECT_TRUE(std::all_of(played.begin() + long(decoded.size()), played.end(), [](uint8_t b) {
        return b == 0;
    })) << "silence after the music";
    EXPECT_EQ(support::readFile(dir.file("calls.log")), support::CALL_LOG_OF_A_RUN)
        << "the device as asked for, and SDL shut down before the decoder is released";
}

TEST_F(Show, EscapeDuringTheShowFadesPictureAndSoundOut) {
    prepare(60.0);
    auto show = start();
    ASSERT_TRUE(waitForPicture(30.0));
    ASSERT_TRUE(show->waitForMusic(decoded, FADED_IN_BUFFERS, 60.0));
    pressEscape();
    const support::ProcessResult result = show->process().wait(60.0);
    EXPECT_TRUE(result.exited);
    EXPECT_EQ(result.status, 0);
    const std::vector<uint8_t> played = playedMusic();
    ASSERT_LT(played.size(), decoded.size()) << "the show ended before the music";
    const size_t fadeStart = expectMusicThenFadeOut(played, decoded);
    EXPECT_LT(fadeStart, played.size()) << "the sound faded out";
}

TEST_F(Show, EscapeBeforeTheFadeInStillFadesInThenOut) {
    prepare(60.0);
    auto show = start();
    waitForWindow();
    pressEscape();
    EXPECT_TRUE(waitForPicture(30.0)) << "the picture still fades in";
    const support::ProcessResult result = show->process().wait(60.0);
    EXPECT_TRUE(result.exited);
    EXPECT_EQ(result.status, 0);
    const std::vector<uint8_t> played = playedMusic();
    ASSERT_LT(played.size(), decoded.size());
    expectMusicThenFadeOut(played, decoded);
}

TEST_F(Show, StreamShorterThanTheFadeInTickStillEnds) {
    prepare(1.0);
    const support::ProcessResult result =
        support::runProcess({VYX_BINARY}, dir.path(),
                            support::showEnvironment(xvfb->display(), dir.file("audio.raw")), 90.0);
    EXPECT_TRUE(result.exited) << "no hang";
    EXPECT_EQ(result.status, 0);
}

// Sent before the fade-in, the first request waits for it to complete and
// then for 201 frames of fade-out, several seconds in all; the second ends
// the show with the next frame.
TEST_F(Show, SecondQuitRequestEndsAtOnce) {
    prepare(60.0);
    auto show = start();
    waitForWindow();
    show->process().signal(SIGTERM);
    // The show plays on after the first, which waits for the fade-in: the
    // second a signal of its own, not one the kernel merges with the first.
    ASSERT_TRUE(show->waitForMusic(decoded, 10));
    const auto second = std::chrono::steady_clock::now();
    show->process().signal(SIGTERM);
    const support::ProcessResult result = show->process().wait(10.0);
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - second).count();
    EXPECT_TRUE(result.exited);
    EXPECT_EQ(result.status, 0);
    EXPECT_LT(seconds, 3.0) << "no fade";
}

} // namespace
