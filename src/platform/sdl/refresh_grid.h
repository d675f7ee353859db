// The refresh grid, private to the desktop host: where the GL presents each
// frame at once instead of waiting for the display (llvmpipe under X), the
// host holds frames to the display's refresh itself. A frame is presented at
// its place on a grid of refreshes once its work is done, so that a change in
// a frame's work never reaches the interval between presents; a frame whose
// work runs past its place is presented at once, and the grid starts again
// from it. Pure arithmetic on times in milliseconds of one steady clock.
#pragma once

#include <cstdint>

class RefreshGrid {
public:
    explicit RefreshGrid(double refreshMs) : refreshMs_(refreshMs) {}

    // Whether frames are held to the grid: once the GL has been seen not to
    // wait for the display.
    bool holds() const { return holds_; }
    // Notes a frame presented at `ms` while frames are not held: until a
    // window of frames has told whether the GL waits for the display, which it
    // doesn't when too many came sooner than a display could show them. The
    // grid then starts from the last of them.
    void presentedFreely(double ms);
    // When to present a frame whose work was done at `readyMs`: its place on
    // the grid, or `readyMs` itself when that is past it (the grid then starts
    // again from `readyMs`). Each call takes the next place.
    double placeFor(double readyMs);

private:
    double refreshMs_;
    bool holds_ = false;
    // The grid: presents at originMs_ + n refreshes, n counted from the
    // origin so that no rounding adds up.
    double originMs_ = 0.0;
    int64_t placed_ = 0;
    // The window of free presents that tells whether the GL waits.
    double lastMs_ = -1.0;
    int frames_ = 0;
    int early_ = 0;
};
