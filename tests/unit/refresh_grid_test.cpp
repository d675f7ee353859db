// The desktop host's pacing on scripted times, a refresh of 1000/60 ms: a
// GL is taken not to wait for the display when more than 6 of the 59
// intervals between its first 60 presents are shorter than 0.8 of a refresh
// (13.33 ms); from then on a frame is presented at its place on a grid of
// refreshes that starts at the 60th present, or at once when its work ends
// past that place, the grid then starting again from it. A frame's work
// starts when the one before it was presented.
#include "platform/sdl/refresh_grid.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

constexpr double REFRESH_MS = 1000.0 / 60.0;

// A grid whose 60 first presents came 1 ms apart, the last at `lastMs`: held.
RefreshGrid heldFrom(double lastMs) {
    RefreshGrid grid(REFRESH_MS);
    for (int frame = 59; frame >= 0; --frame) {
        grid.presentedFreely(lastMs - frame);
    }
    return grid;
}

// When each frame is presented, its work taking `workMs` from the present
// before it, the first from `fromMs`.
std::vector<double> presents(RefreshGrid& grid, double fromMs, const std::vector<double>& workMs) {
    std::vector<double> at;
    double presented = fromMs;
    for (double work : workMs) {
        presented = grid.placeFor(presented + work);
        at.push_back(presented);
    }
    return at;
}

void expectTimes(const std::vector<double>& at, const std::vector<double>& expected) {
    ASSERT_EQ(at.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_NEAR(at[i], expected[i], 1e-9) << "frame " << i;
    }
}

TEST(RefreshGrid, TellsWhetherTheGlWaitsFromTheFirst60Presents) {
    const struct {
        const char* what;
        double intervalMs; // between the first presents, but for the early ones
        int early;         // intervals of 5 ms among the 59
        bool holds;
    } cases[] = {
        {"presents at once, 5 ms apart", 5.0, 59, true},
        {"waits for a 60 Hz display", REFRESH_MS, 0, false},
        {"waits, a few frames hurried after late ones", REFRESH_MS, 6, false},
        {"seven early: it doesn't wait", REFRESH_MS, 7, true},
        {"just over 0.8 of a refresh apart", 13.4, 0, false},
        {"just under", 13.3, 0, true},
    };
    for (const auto& c : cases) {
        RefreshGrid grid(REFRESH_MS);
        double ms = 100.0;
        for (int frame = 0; frame < 60; ++frame) {
            EXPECT_FALSE(grid.holds()) << c.what << ", before frame " << frame;
            if (frame > 0) {
                ms += frame <= c.early ? 5.0 : c.intervalMs;
            }
            grid.presentedFreely(ms);
        }
        EXPECT_EQ(grid.holds(), c.holds) << c.what;
    }
}

// Work that fits lands on the grid from the 60th present (1000 ms), whatever
// each frame's share of the refresh; a frame of 20 ms is late at 1053.33
// (its place 1050) and is presented then, the grid going on from there.
TEST(RefreshGrid, HoldsFramesToTheGridAndPresentsALateOneAtOnce) {
    RefreshGrid grid = heldFrom(1000.0);
    const double late = 1000.0 + 2 * REFRESH_MS + 20.0;
    expectTimes(presents(grid, 1000.0, {10.0, 2.0, 20.0, 16.0, 10.0, 16.6}),
                {1000.0 + REFRESH_MS, 1000.0 + 2 * REFRESH_MS, late, late + REFRESH_MS,
                 late + 2 * REFRESH_MS, late + 3 * REFRESH_MS});
}

// Work that ends on its place exactly is on time; a stall of 100 ms is
// presented at once, and so is the frame after it when it is late too.
TEST(RefreshGrid, TakesTheGridUpAgainFromEachLateFrame) {
    RefreshGrid grid = heldFrom(0.0);
    expectTimes(presents(grid, 0.0, {REFRESH_MS, 100.0, 30.0, 5.0, 5.0}),
                {REFRESH_MS, REFRESH_MS + 100.0, REFRESH_MS + 130.0,
                 REFRESH_MS + 130.0 + REFRESH_MS, REFRESH_MS + 130.0 + 2 * REFRESH_MS});
}

// 10,000 frames whose work fits, each ending at a different point of its
// refresh, are presented exactly on the grid: the 10,000th at 10,000
// refreshes after its start, every interval one refresh.
TEST(RefreshGrid, DoesNotDriftOver10000Frames) {
    const double startMs = 123456.789;
    RefreshGrid grid = heldFrom(startMs);
    double presented = startMs;
    for (int frame = 1; frame <= 10000; ++frame) {
        const double work = 1.0 + (frame * 7 % 15);
        const double at = grid.placeFor(presented + work);
        ASSERT_NEAR(at - presented, REFRESH_MS, 1e-6) << "frame " << frame;
        presented = at;
    }
    EXPECT_NEAR(presented, startMs + 10000 * (1000.0 / 60.0), 1e-6);
}

// A frame that is not drawn (a hidden window) takes its place the same way,
// whether or not frames were held: the first is taken as late.
TEST(RefreshGrid, PlacesFramesOnAGridNotYetHeld) {
    RefreshGrid grid(REFRESH_MS);
    expectTimes(presents(grid, 500.0, {0.5, 0.5, 0.5}),
                {500.5, 500.5 + REFRESH_MS, 500.5 + 2 * REFRESH_MS});
    EXPECT_FALSE(grid.holds());
}

} // namespace
