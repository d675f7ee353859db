// The overlay, private to the player: for a moment after a key, the
// time of the show written over the picture's lower left corner, with a pause
// mark while paused and the sound's level when it changed. Drawn with the
// show's own font and GL 1.1 after the show's picture, never into a
// screenshot or a capture, leaving GL's state as it found it. Main thread.
#pragma once

#include "show/show.h"

struct PlayerOverlay {
    double seconds = 0.0;       // the moment on show
    double lengthSeconds = 0.0; // the show's length; 0 when unknown
    bool paused = false;
    bool showVolume = false; // the level changed a moment ago
    int volume = 100;        // percent
    bool muted = false;
};

// Draws `overlay` over the lower left corner of `picture` in a window of
// windowWidth x windowHeight pixels.
void drawPlayerOverlay(const PlayerOverlay& overlay, const PixelRect& picture, int windowWidth,
                       int windowHeight);
