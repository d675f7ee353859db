// The render scale's choice on scripted frame times: a frame's work modelled
// as a fixed part plus a part that grows with its pixels, the square of the
// scale, against the budget of a 60 Hz display. The expected scales are
// worked out by hand from the rule: after each window of 30 frames, a median
// over 95 % of the budget goes down to the step of 0.05 whose work aims at
// 80 %; one under 60 % goes up the same way, by 0.1 at most, after three
// such windows in a row; never below 0.5 nor above 1; back to 1 for good
// when frames drawn small take more than 85 % of a whole frame's work; and
// nothing is decided on the first window, the show settling in.
#include "driver/render_scale.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

constexpr double BUDGET_MS = 1000.0 / 60.0;
constexpr int WINDOW = 30;

// A frame's work: `fixedMs` whatever the scale, `pixelsMs` at scale 1, and
// `stretchMs` more for the stretch of a picture drawn small.
struct Load {
    double fixedMs;
    double pixelsMs;
    double stretchMs = 0.0;
    double at(double scale) const {
        return fixedMs + pixelsMs * scale * scale + (scale < 1.0 ? stretchMs : 0.0);
    }
};

// Runs `windows` windows of frames under `load`, each frame's work scaled by
// the next of `noise` (cycled; 1 when empty); returns the scale after each.
std::vector<double> run(RenderScale& scale, const Load& load, int windows,
                        const std::vector<double>& noise = {}) {
    std::vector<double> after;
    size_t next = 0;
    for (int w = 0; w < windows; ++w) {
        for (int f = 0; f < WINDOW; ++f) {
            const double factor = noise.empty() ? 1.0 : noise[next++ % noise.size()];
            scale.frameTook(load.at(scale.scale()) * factor);
        }
        after.push_back(scale.scale());
    }
    return after;
}

TEST(RenderScale, StepsDownAtOnceToWhatFits) {
    RenderScale scale = RenderScale::following(BUDGET_MS);
    // 34 ms at full size: sqrt(0.8 * 16.67 / 34) = 0.626, so 0.60, where the
    // work is 4 + 30 * 0.36 = 14.8 ms, within 60 % and 95 % of the budget,
    // and 44 % of a whole frame's.
    const std::vector<double> after = run(scale, {4.0, 30.0}, 10);
    EXPECT_EQ(after[0], 1.0) << "the first window is left out";
    EXPECT_NEAR(after[1], 0.60, 1e-9);
    EXPECT_NEAR(after.back(), 0.60, 1e-9) << "and stays there";
}

// A first window of 100 ms frames, as the show's start may bring, moves
// nothing when the frames after it fit.
TEST(RenderScale, TheFirstWindowIsLeftOut) {
    RenderScale scale = RenderScale::following(BUDGET_MS);
    for (int f = 0; f < WINDOW; ++f) {
        scale.frameTook(100.0);
    }
    EXPECT_EQ(scale.scale(), 1.0);
    for (double value : run(scale, {4.0, 8.0}, 10)) {
        EXPECT_EQ(value, 1.0);
    }
}

TEST(RenderScale, RecoversSlowlyWhenThereIsRoom) {
    RenderScale scale = RenderScale::following(BUDGET_MS);
    run(scale, {4.0, 30.0}, 2);
    ASSERT_NEAR(scale.scale(), 0.60, 1e-9);
    // The load drops: at 0.6 the work is 4 + 10 * 0.36 = 7.6 ms, under 10 ms
    // (60 %). After three such windows: sqrt(13.33 / 7.6) * 0.6 = 0.79, but
    // by 0.1 at most: 0.70 (8.9 ms, still roomy); three more: 0.80 (10.4 ms,
    // no longer roomy), where it stays.
    const std::vector<double> after = run(scale, {4.0, 10.0}, 12);
    const std::vector<double> expected = {0.6, 0.6, 0.7, 0.7, 0.7, 0.8,
                                          0.8, 0.8, 0.8, 0.8, 0.8, 0.8};
    ASSERT_EQ(after.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_NEAR(after[i], expected[i], 1e-9) << "window " << i;
    }
}

TEST(RenderScale, NeverGoesBelowItsFloor) {
    RenderScale scale = RenderScale::following(BUDGET_MS);
    // 20 ms whatever the pixels: nothing fits.
    for (double value : run(scale, {20.0, 10.0}, 20)) {
        EXPECT_GE(value, RENDER_SCALE_FLOOR);
    }
    EXPECT_NEAR(scale.scale(), 0.5, 1e-9);
}

TEST(RenderScale, StaysWholeWhereTheWholePictureFits) {
    RenderScale scale = RenderScale::following(BUDGET_MS);
    // 4 + 8 = 12 ms, within the band.
    for (double value : run(scale, {4.0, 8.0}, 20)) {
        EXPECT_EQ(value, 1.0);
    }
}

// Frame times that swing by a fifth either way, and two stalls of 100 ms in
// every window (one of them its last frame), move nothing once the scale fits.
TEST(RenderScale, NoiseAndStallsDoNotMoveIt) {
    const std::vector<double> noise = {0.8, 1.2, 1.05, 0.9, 1.15, 0.85, 1.0, 1.1, 0.95, 1.2};
    RenderScale whole = RenderScale::following(BUDGET_MS);
    for (double value : run(whole, {4.0, 8.0}, 40, noise)) {
        EXPECT_EQ(value, 1.0);
    }
    RenderScale scaled = RenderScale::following(BUDGET_MS);
    run(scaled, {4.0, 30.0}, 2);
    std::vector<double> stalls(WINDOW, 1.0);
    stalls[7] = stalls[WINDOW - 1] = 100.0 / 14.8;
    for (double value : run(scaled, {4.0, 30.0}, 40, stalls)) {
        EXPECT_NEAR(value, 0.60, 1e-9);
    }
}

// Where the stretch costs nearly what drawing small saves, the blur isn't
// worth it: 4 + 13.5 = 17.5 ms whole steps down to 0.873 -> 0.85, where
// 4 + 13.5 * 0.7225 + 2 = 15.75 ms, 90 % of 17.5 (over 85 %: 14.9 ms), so it
// goes back to 1 and stays there though the frames are still long. Where
// the stretch is cheap (0.5 ms), 34 ms whole steps down to 0.60 as above,
// 4 + 10.8 + 0.5 = 15.3 ms, 45 % of whole, and there it stays.
TEST(RenderScale, GoesBackToWholeForGoodWhereDrawingSmallSavesTooLittle) {
    RenderScale dear = RenderScale::following(BUDGET_MS);
    const std::vector<double> after = run(dear, {4.0, 13.5, 2.0}, 10);
    EXPECT_NEAR(after[1], 0.85, 1e-9);
    for (size_t i = 2; i < after.size(); ++i) {
        EXPECT_EQ(after[i], 1.0) << "window " << i;
    }
    RenderScale cheap = RenderScale::following(BUDGET_MS);
    const std::vector<double> cheapAfter = run(cheap, {4.0, 30.0, 0.5}, 10);
    for (size_t i = 1; i < cheapAfter.size(); ++i) {
        EXPECT_NEAR(cheapAfter[i], 0.60, 1e-9) << "window " << i;
    }
}

TEST(RenderScale, AFixedScaleStaysWhatever) {
    RenderScale scale = RenderScale::fixedAt(0.75);
    EXPECT_FALSE(scale.follows());
    for (double value : run(scale, {40.0, 40.0}, 5)) {
        EXPECT_EQ(value, 0.75);
    }
}

} // namespace
