// The real frame loop on the headless host at 60 frames a second: the speed
// factor each frame takes, the show clock as the sum of the factors of the
// frames before, and the start gate that unpauses the audio in the first
// frame whose clock is past 70.
#include "driver/driver.h"
#include "music/music.h"
#include "platform/headless/headless.h"
#include "scene/scene.h"

#include "support/headless_gl.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

constexpr double FRAME_MS = 1000.0 / 60.0;

// Frame f reads the clock at floor(f × 1000/60) ms. Frames 0 to 28 keep 1/70;
// frame 29 closes the first window, 483 ms over 30 frames: 483 × 70 / 30000 =
// 1.127; every later window is 500 ms over 30 frames: 7/6.
float expectedFactor(int frame) {
    if (frame < 29) {
        return 1.0f / 70.0f;
    }
    return frame < 59 ? float(1.127) : float(7.0 / 6.0);
}

struct FrameRecord {
    float speedFactor;
    float showClock;     // after the frame
    double audioStartMs; // negative while the device is paused
};

TEST(FrameLoop, ShowClockSumsTheFactorsAndOpensTheStartGateInFrame90) {
    support::openHeadlessGl();
    createSceneObjects();
    scroller = Scroller();
    beatState = BeatState();
    // After frame 89 the clock is 29/70 + 30 × 1.127 + 31 × 7/6 = 70.39, after
    // frame 88 it is 69.22: frame 90 is the first to find it past 70.
    constexpr int GATE_FRAME = 90;
    std::vector<FrameRecord> frames;
    observeShow({{}, [&] {
                     frames.push_back({speedFactor, showClock, platform::headless::audioStartMs()});
                     if (frames.size() == GATE_FRAME + 2) {
                         showFinished = true;
                     }
                 }});
    while (runFrame()) {
    }
    observeShow({});
    deleteSceneObjects();

    ASSERT_EQ(frames.size(), size_t(GATE_FRAME + 2));
    float clock = 0.0f;
    for (int f = 0; f < int(frames.size()); ++f) {
        SCOPED_TRACE("frame " + std::to_string(f));
        clock += expectedFactor(f);
        EXPECT_EQ(frames[f].speedFactor, expectedFactor(f));
        EXPECT_EQ(frames[f].showClock, clock);
        if (f < GATE_FRAME) {
            EXPECT_LT(frames[f].audioStartMs, 0.0) << "still paused";
        } else {
            EXPECT_DOUBLE_EQ(frames[f].audioStartMs, GATE_FRAME * FRAME_MS);
        }
    }
    EXPECT_EQ(playbackStarted, 1);
}

} // namespace
