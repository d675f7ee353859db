// The real frame loop on the headless host at 60 frames a second: the speed
// factor each frame takes, the show clock as the sum of the factors of the
// frames before, the start gate that unpauses the audio in the first frame
// whose clock is past 70, and the factor handed to everything that moves.
#include "player/player.h"
#include "music/music.h"
#include "platform/headless/headless.h"
#include "scene/scene.h"

#include "support/headless_gl.h"

#include <gtest/gtest.h>

#include <cmath>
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

// Once measured, a frame at 60 frames a second is 7/6 of a nominal one, and
// everything that moves takes that factor: every scene object, shown or not,
// turns by (base speed + spin speed) x 7/6, the text scrolls 0.05 x 7/6, each
// spinner turns by its speed x 7/6 and the pulse keeps 0.92 to the 7/6.
TEST(FrameLoop, EveryMotionOfAFrameTakesTheSpeedFactor) {
    support::openHeadlessGl();
    createSceneObjects();
    scroller = Scroller();
    beatState = BeatState();
    showFinished = false;
    decodedBytes = 0; // no beat tick, whose kicks would change what the frames move
    // From frame 59 of the process on, every window is 30 frames of 1000/60
    // ms: 500 ms, 500 x 70 / 30000 = 7/6 nominal frames a frame.
    constexpr double FACTOR = 7.0 / 6.0;
    while (platform::headless::frameCount() < 60) {
        ASSERT_TRUE(runFrame());
    }
    ASSERT_EQ(speedFactor, float(FACTOR));

    struct Start {
        float angle, baseSpeed, spinSpeed;
    };
    std::vector<Start> objects;
    for (int slot = 0; slot < SCENE_SLOTS; ++slot) {
        SceneObject& object = *sceneSlots[slot].object;
        const Start start = {10.0f * float(slot) + 1.0f, 0.1f + 0.05f * float(slot),
                             1.0f + float(slot)};
        object.angle = start.angle;
        object.baseSpeed = start.baseSpeed;
        object.setKickSpeed(start.spinSpeed);
        object.kick();
        objects.push_back(start);
    }
    // Letter 10 enters at 10 x 2.2 = 22: the offset stays short of it.
    scroller.scrollIndex = 10;
    scroller.scrollOffset = 10.0f;
    struct Turn {
        Spinner* spinner;
        float angle, speed; // far from each limit
    };
    const Turn turns[] = {{&scroller.pitchSpin, 10.0f, 2.8f},
                          {&scroller.flipSpin, 20.0f, 11.2f},
                          {&scroller.yawSpin, 30.0f, 2.8f},
                          {&scroller.rollSpin, 40.0f, 5.6f}};
    for (const Turn& turn : turns) {
        turn.spinner->angle = turn.angle;
        turn.spinner->speed = turn.speed;
    }
    scroller.letterPulse.value = 5.0f;
    const int32_t tick = beatState.tickIndex;

    ASSERT_TRUE(runFrame());
    ASSERT_EQ(speedFactor, float(FACTOR)) << "the frame's own factor";
    ASSERT_EQ(beatState.tickIndex, tick) << "no beat tick ran";
    for (int slot = 0; slot < SCENE_SLOTS; ++slot) {
        const Start& start = objects[size_t(slot)];
        EXPECT_NEAR(sceneSlots[slot].object->angle,
                    start.angle + (start.baseSpeed + start.spinSpeed) * FACTOR, 1e-4)
            << "slot " << slot;
    }
    EXPECT_NEAR(scroller.scrollOffset, 10.0 + 0.05 * FACTOR, 1e-5);
    EXPECT_EQ(scroller.scrollIndex, 10);
    for (const Turn& turn : turns) {
        EXPECT_NEAR(turn.spinner->angle, turn.angle + turn.speed * FACTOR, 1e-4)
            << "spinner with speed " << turn.speed;
    }
    EXPECT_NEAR(scroller.letterPulse.value, 5.0 * std::pow(0.92, FACTOR), 1e-5);
    deleteSceneObjects();
}

} // namespace
