// Seeks, private to the driver: any moment of the show reached without
// drawing the frames before it. Main thread, after start-up.
#pragma once

#include <cstdint>

// Brings the show to `frame` of a straight run on the grid's fixed clock, as
// that run has it just before drawing the frame (past the end of the music,
// to the frame after the music ended, where the fade-out begins): every value
// of the show's state, the GL state the drawing before it leaves, and the
// decoder's place; a host on a fixed clock moves its clock and its device
// there, and the device plays once the music has started unless `holdSound`
// keeps it paused. The frame before `frame` is drawn on the way, as a straight
// run draws it, and not presented. Returns the frame
// reached; -1, with nothing changed, when the music can't seek (its length
// unknown, or its file not seekable), after a message on standard error.
// Should the decoder fail at its new place, the music ends there: the show
// fades out.
int64_t seekShow(int64_t frame, bool holdSound);
