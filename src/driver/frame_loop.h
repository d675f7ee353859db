// The frame loop's own state, private to the driver: what start-up resets
// before the first frame. The frames themselves are runFrame (driver.h).
#pragma once

// Back to the first frame: no frame presented, none logged, the render scale
// chosen anew from the player's settings.
void resetFrameLoop();
