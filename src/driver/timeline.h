// The show's frame grid, private to the driver: where a frame of the grid
// starts, and what the host's clock reads during it. The grid's rate and
// frameAt are in driver.h; when the music starts, which follows from the
// frame step, is in frame_step.h.
#pragma once

#include <cstdint>

// Where frame `frame` of the grid starts, in milliseconds of show time.
double gridFrameMs(int64_t frame);
// The millisecond count a host on the grid's fixed clock reads during `frame`.
uint32_t gridClockMs(int64_t frame);
