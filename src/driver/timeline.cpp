// The frame grid every seek and start time lands on: the fixed clock of a
// host that has one, so that a seek there meets its own frames exactly, and
// otherwise vyx-capture's default grid.
#include "driver/driver.h"
#include "driver/timeline.h"

#include "platform/platform.h"

#include <cmath>

double gridFrameRate() {
    const double fixed = platform::fixedFrameRate();
    return fixed > 0.0 ? fixed : double(platform::GRID_FRAMES_PER_SECOND);
}

int64_t frameAt(double seconds) {
    return seconds <= 0.0 ? 0 : std::llround(seconds * gridFrameRate());
}

double gridFrameMs(int64_t frame) { return platform::fixedClockFrameMs(frame, gridFrameRate()); }

uint32_t gridClockMs(int64_t frame) { return platform::fixedClockMs(frame, gridFrameRate()); }
