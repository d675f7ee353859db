// The render scale's choice on scripted frame times: a frame's work modelled
// as a fixed part plus a part that grows with its pixels, the square of the
// scale, plus the stretch's own cost when drawn small, against the budget of
// a 60 Hz display (16.67 ms; the aim, 80 %: 13.33 ms; too long, over 95 %:
// 15.83 ms). The expected scales are worked out by hand from the rule: after
// each window of 30 frames, the work at each step of 0.05 from 0.5 to 1 is
// foretold from the window's median, its drawing (the work less the stretch)
// taken to be g(s) = 0.3 + 0.7 s^2 of the whole picture's, and the stretch's
// cost, once measured, added below 1. A window over 95 % goes to the largest
// step foretold within the aim, or failing that to the cheapest; three
// windows in a row in which a larger step would fit move up to it, by 0.1 at
// most unless it is 1; nothing is decided on the first window, the show
// settling in. Once a window at 1 took no more than the aim, the scale asks
// for no work until a window of 30 presents has a median interval over 110 %
// of the budget (18.33 ms). g: 0.5 0.475, 0.6 0.552, 0.65 0.596, 0.7 0.643, 0.75 0.694,
// 0.8 0.748, 0.85 0.806, 0.9 0.867.
#include "player/render_scale.h"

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
            const double stretch = scale.scale() < 1.0 ? load.stretchMs : 0.0;
            scale.frameTook(load.at(scale.scale()) * factor, stretch * factor);
        }
        after.push_back(scale.scale());
    }
    return after;
}

void expectScales(const std::vector<double>& after, const std::vector<double>& expected) {
    ASSERT_EQ(after.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_NEAR(after[i], expected[i], 1e-9) << "window " << i;
    }
}

TEST(RenderScale, StepsDownAtOnceToWhatFits) {
    RenderScale scale = RenderScale::following(BUDGET_MS);
    // 20 ms whole, the stretch not yet known: 20 * g within 13.33 ms gives
    // 0.7 (12.9 ms; 0.75: 13.9 ms). There the work is 6 + 6.86 + 1 =
    // 13.86 ms: not too long, and no larger step would fit.
    const std::vector<double> after = run(scale, {6.0, 14.0, 1.0}, 10);
    EXPECT_EQ(after[0], 1.0) << "the first window is left out";
    EXPECT_NEAR(after[1], 0.7, 1e-9);
    EXPECT_NEAR(after.back(), 0.7, 1e-9) << "and stays there";
}

// A first window of 100 ms frames, as the show's start may bring, moves
// nothing when the frames after it fit.
TEST(RenderScale, TheFirstWindowIsLeftOut) {
    RenderScale scale = RenderScale::following(BUDGET_MS);
    for (int f = 0; f < WINDOW; ++f) {
        scale.frameTook(100.0, 0.0);
    }
    EXPECT_EQ(scale.scale(), 1.0);
    for (double value : run(scale, {4.0, 8.0}, 10)) {
        EXPECT_EQ(value, 1.0);
    }
}

// 30 ms whole fits nowhere: the floor, the cheapest (14.25 ms foretold);
// there the work is 9 + 5.25 + 3 = 17.25 ms, still too long, and the floor
// still the cheapest (whole: 30 ms).
constexpr Load HEAVY = {9.0, 21.0, 3.0};

TEST(RenderScale, RecoversSlowlyWhenThereIsRoom) {
    RenderScale scale = RenderScale::following(BUDGET_MS);
    expectScales(run(scale, HEAVY, 3), {1.0, 0.5, 0.5});
    // The load drops to 15 ms whole: at 0.5 the drawing is 4.5 + 2.625 =
    // 7.125 ms, foretold at s as 15 * g(s) + 1: 0.85 fits (13.1 ms), 0.9 and
    // 1 don't (14 and 15 ms). Every three windows a step of 0.1 towards it.
    expectScales(run(scale, {4.5, 10.5, 1.0}, 15),
                 {0.5, 0.5, 0.6, 0.6, 0.6, 0.7, 0.7, 0.7, 0.8, 0.8, 0.8, 0.85, 0.85, 0.85, 0.85});
}

TEST(RenderScale, GoesBackToTheWholePictureAtOnceWhenItFits) {
    RenderScale scale = RenderScale::following(BUDGET_MS);
    run(scale, HEAVY, 3);
    // The load drops to 12 ms whole: at 0.5 the drawing is 3.6 + 2.1 =
    // 5.7 ms, foretold whole as 5.7 / 0.475 = 12 ms, within the aim, with no
    // stretch to pay: after three windows, 1.
    expectScales(run(scale, {3.6, 8.4, 3.0}, 6), {0.5, 0.5, 1.0, 1.0, 1.0, 1.0});
}

TEST(RenderScale, NeverGoesBelowItsFloor) {
    RenderScale scale = RenderScale::following(BUDGET_MS);
    // 20 ms whatever the pixels: nothing fits, and the floor is the cheapest.
    const std::vector<double> after = run(scale, {20.0, 10.0}, 6);
    for (double value : after) {
        EXPECT_GE(value, RENDER_SCALE_FLOOR);
    }
    expectScales(after, {1.0, 0.5, 0.5, 0.5, 0.5, 0.5});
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
    run(scaled, {6.0, 14.0, 1.0}, 2);
    std::vector<double> stalls(WINDOW, 1.0);
    stalls[7] = stalls[WINDOW - 1] = 100.0 / 13.86;
    for (double value : run(scaled, {6.0, 14.0, 1.0}, 40, stalls)) {
        EXPECT_NEAR(value, 0.7, 1e-9);
    }
}

// Where the stretch costs more than drawing small saves, the whole picture
// is the cheapest: 17.5 ms whole steps to 0.8 (17.5 * 0.748 = 13.1 ms), where
// the work is 4 + 8.64 + 12 = 24.6 ms; every scale below 1 would now cost over
// 20 ms, whole 16.9 ms: back to 1, and there it stays, the stretch's cost
// known. Where the stretch costs 2 ms, 0.8 is kept: 14.6 ms, against 17.5.
TEST(RenderScale, KeepsTheWholePictureWhereTheStretchCostsMoreThanItSaves) {
    RenderScale dear = RenderScale::following(BUDGET_MS);
    expectScales(run(dear, {4.0, 13.5, 12.0}, 6), {1.0, 0.8, 1.0, 1.0, 1.0, 1.0});
    RenderScale cheap = RenderScale::following(BUDGET_MS);
    expectScales(run(cheap, {4.0, 13.5, 2.0}, 6), {1.0, 0.8, 0.8, 0.8, 0.8, 0.8});
}

// Presents `count` intervals of `intervalMs`, every `stallEvery`th one
// (none when 0) a stall of 100 ms instead.
void present(RenderScale& scale, int count, double intervalMs, int stallEvery = 0) {
    for (int i = 1; i <= count; ++i) {
        scale.presentedAfter(stallEvery > 0 && i % stallEvery == 0 ? 100.0 : intervalMs);
    }
}

// The frames' work is asked for until a window at 1 took 13.33 ms or less,
// the first window, left out, not counting.
TEST(RenderScale, AsksForTheWorkUntilItHasSettledOnTheWholePicture) {
    const struct {
        const char* what;
        Load load;
        int windows;
        bool needsWork;
    } cases[] = {
        {"the first window decides nothing", {4.0, 8.0}, 1, true},
        {"12 ms whole, within the aim", {4.0, 8.0}, 2, false},
        {"13.33 ms whole, the aim itself", {4.0, 28.0 / 3.0}, 2, false},
        {"14 ms whole: fits, but past the aim", {4.0, 10.0}, 6, true},
        {"drawn small, at 0.7", {6.0, 14.0, 1.0}, 6, true},
        {"back at 1 from 0.5, a window at 1 yet to come", {3.6, 8.4, 3.0}, 0, true},
    };
    for (const auto& c : cases) {
        RenderScale scale = RenderScale::following(BUDGET_MS);
        EXPECT_TRUE(scale.needsWork()) << c.what << ", at the start";
        if (c.windows == 0) {
            // As GoesBackToTheWholePictureAtOnceWhenItFits: 1 again on the
            // third window of the lighter load, whose work was at 0.5.
            run(scale, HEAVY, 3);
            run(scale, c.load, 3);
            ASSERT_EQ(scale.scale(), 1.0);
        } else {
            run(scale, c.load, c.windows);
        }
        EXPECT_EQ(scale.needsWork(), c.needsWork) << c.what;
    }
    EXPECT_FALSE(RenderScale::fixedAt(1.0).needsWork());
}

// Settled on the whole picture, a window of presents whose median interval
// is past 18.33 ms sets it deciding again, and the frames' work then moves it
// as ever: 20 ms whole steps down to 0.7.
TEST(RenderScale, DecidesAgainOnceThePresentsRunLate) {
    const struct {
        const char* what;
        double intervalMs;
        int stallEvery;
        bool needsWork;
    } cases[] = {
        {"on every refresh", BUDGET_MS, 0, false},
        {"with a stall in every five", BUDGET_MS, 5, false},
        {"held frames 18 ms apart", 18.0, 0, false},
        {"held frames 18.5 ms apart", 18.5, 0, true},
        {"every other refresh of a display that waits", 2 * BUDGET_MS, 0, true},
    };
    for (const auto& c : cases) {
        RenderScale scale = RenderScale::following(BUDGET_MS);
        run(scale, {4.0, 8.0}, 2);
        ASSERT_FALSE(scale.needsWork()) << c.what;
        present(scale, WINDOW - 1, c.intervalMs, c.stallEvery);
        EXPECT_FALSE(scale.needsWork()) << c.what << ": a window of presents not yet over";
        present(scale, 1, c.intervalMs);
        EXPECT_EQ(scale.needsWork(), c.needsWork) << c.what;
        EXPECT_EQ(scale.scale(), 1.0) << c.what << ": the presents alone move nothing";
    }
    RenderScale scale = RenderScale::following(BUDGET_MS);
    run(scale, {4.0, 8.0}, 2);
    present(scale, WINDOW, 2 * BUDGET_MS);
    expectScales(run(scale, {6.0, 14.0, 1.0}, 2), {0.7, 0.7});
    // Presents counted before it settled count for nothing.
    RenderScale early = RenderScale::following(BUDGET_MS);
    present(early, WINDOW - 1, 2 * BUDGET_MS);
    run(early, {4.0, 8.0}, 2);
    present(early, 1, 2 * BUDGET_MS);
    EXPECT_FALSE(early.needsWork());
}

TEST(RenderScale, AFixedScaleStaysWhatever) {
    RenderScale scale = RenderScale::fixedAt(0.75);
    EXPECT_FALSE(scale.follows());
    for (double value : run(scale, {40.0, 40.0}, 5)) {
        EXPECT_EQ(value, 0.75);
    }
}

} // namespace
