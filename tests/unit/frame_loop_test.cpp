// The speed-factor measurement on a scripted millisecond clock, and the
// hand-over of decoded bytes to beat ticks.
#include "show/frame_step.h"
#include "show/show_state.h"
#include "music/music.h"
#include "scene/scene.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

// Runs `frames` frames `periodMs` apart from `startMs` and returns the speed
// factor after each.
std::vector<float> measureFrames(SpeedMeter& meter, int frames, double periodMs,
                                 double startMs = 0.0, float start = 1.0f / 70.0f) {
    std::vector<float> factors;
    float factor = start;
    for (int i = 0; i < frames; ++i) {
        factor = meter.measure(uint32_t(int64_t(std::floor(startMs + i * periodMs))), factor);
        factors.push_back(factor);
    }
    return factors;
}

TEST(SpeedFactor, StaysAtOneSeventiethForTheFirst29Frames) {
    SpeedMeter meter;
    const std::vector<float> factors = measureFrames(meter, 29, 1000.0 / 60.0);
    for (float factor : factors) {
        EXPECT_EQ(factor, 1.0f / 70.0f);
    }
}

TEST(SpeedFactor, ThirtyQuickFramesWaitFor300Milliseconds) {
    SpeedMeter meter;
    const std::vector<float> factors = measureFrames(meter, 60, 5.0); // 200 frames a second
    for (int i = 0; i < 60; ++i) {
        EXPECT_EQ(factors[i], 1.0f / 70.0f) << "frame " << i + 1 << " at " << i * 5 << " ms";
    }
    const std::vector<float> more = measureFrames(meter, 2, 5.0, 300.0);
    EXPECT_NEAR(more[0], 300.0 / (61.0 * 1000.0 / 70.0), 1e-6)
        << "closes at 300 ms after 61 frames";
}

TEST(SpeedFactor, SteadySixtyHertzGives1128ThenSeventySixtieths) {
    SpeedMeter meter;
    const std::vector<float> factors = measureFrames(meter, 90, 1000.0 / 60.0);
    EXPECT_NEAR(factors[29], 1.128, 0.002) << "29 intervals over 30 frames";
    EXPECT_NEAR(factors[59], 70.0 / 60.0, 0.002);
    EXPECT_NEAR(factors[89], 70.0 / 60.0, 0.002);
}

TEST(SpeedFactor, ClampsToItsRangeAndKeepsWhatLiesInside) {
    struct Case {
        double fps;
        int frames;
        float expected;
    };
    const Case cases[] = {
        {20.0, 31, 3.0f},    // 1450 ms over 30 frames: would be 3.38
        {1000.0, 301, 0.1f}, // would be 0.07, after 300 frames
        {777.0, 235, 0.1f},  // 301 ms over 235 frames: would be 0.0897
        // Just inside each end the quotient passes unchanged.
        {1000.0 / 41.5, 30, float(1203.0 * 70.0 / 30000.0)}, // 1203 ms over 30 frames: 2.807
        {1000.0 / 1.5, 201, float(300.0 * 70.0 / 201000.0)}, // 300 ms over 201 frames: 0.1045
    };
    for (const Case& c : cases) {
        SpeedMeter meter;
        const std::vector<float> factors = measureFrames(meter, c.frames, 1000.0 / c.fps);
        EXPECT_EQ(factors.back(), c.expected) << c.fps << " frames a second";
    }
}

TEST(SpeedFactor, QuotientIsRoundedToFloatOnlyOnceAtTheEnd) {
    // 304 ms over 30 frames: 304 × 70 / 30000 = 0.70933333…, whose nearest
    // float is 0.70933336; a quotient formed in float arithmetic ends one float
    // step lower, at 0.7093333.
    SpeedMeter meter;
    float factor = 1.0f / 70.0f;
    for (uint32_t frame = 0; frame < 29; ++frame) {
        factor = meter.measure(frame * 10, factor);
    }
    factor = meter.measure(304, factor);
    EXPECT_EQ(factor, 0.70933336f);
    EXPECT_EQ(factor, float(304.0 * 70.0 / 30000.0));
}

TEST(SpeedFactor, MillisecondCounterWrapsWithoutAGlitch) {
    SpeedMeter meter;
    const double start = 4294967296.0 - 200.0; // wraps 200 ms into the window
    float factor = 1.0f / 70.0f;
    for (int i = 0; i < 60; ++i) {
        const uint32_t now = uint32_t(uint64_t(start + i * (1000.0 / 60.0)) & 0xFFFFFFFFu);
        factor = meter.measure(now, factor);
    }
    EXPECT_NEAR(factor, 70.0 / 60.0, 0.002);
}

class TickDrain : public ::testing::Test {
protected:
    void SetUp() override {
        createSceneObjects();
        resetShowState();
    }
    void TearDown() override { deleteSceneObjects(); }
};

TEST_F(TickDrain, RunsEveryWholeTickAndKeepsTheRemainder) {
    decodedBytes = 80000;
    std::vector<int32_t> ticks;
    observeShow({[&] { ticks.push_back(beatState.tickIndex - 1); }, {}});
    drainBeatTicks(true);
    observeShow({});
    EXPECT_EQ(ticks, (std::vector<int32_t>{0, 1}));
    EXPECT_EQ(decodedBytes, 4460);
}

TEST_F(TickDrain, FirstFrameRunsTickZeroAndLeaves1024) {
    decodedBytes = INITIAL_DECODED_BYTES;
    drainBeatTicks(true);
    EXPECT_EQ(beatState.tickIndex, 1);
    EXPECT_EQ(decodedBytes, 1024);
}

} // namespace
