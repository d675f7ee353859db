// The overlay, private to the player: for a moment after a key, where the
// show stands written over the picture's lower left corner (its time and
// length, the scene on show), with a pause mark while paused, the sound's
// level when it changed, and above it what became of a screenshot. Drawn
// with the show's own font and GL 1.1 after the show's picture, never into a
// screenshot or a capture, leaving GL's state as it found it. Main thread.
#pragma once

#include "show/show.h"

#include <string>

struct PlayerOverlay {
    std::string place;   // "3:20 / 4:18", as placeText writes it
    std::string chapter; // "scene 37 of 41: logo 1"; "" none
    bool paused = false;
    bool showVolume = false; // the level changed a moment ago
    int volume = 100;        // percent
    bool muted = false;
    std::string message; // "saved vyx-3m20.017s.png", or what went wrong; "" none
};

// The overlay is drawn no smaller than at this share of the show's own
// height, so that it stays legible in the smallest window.
constexpr float OVERLAY_SMALLEST_SCALE = 0.6f;

// Draws `overlay` over the lower left corner of `picture` in a window of
// windowWidth x windowHeight pixels.
void drawPlayerOverlay(const PlayerOverlay& overlay, const PixelRect& picture, int windowWidth,
                       int windowHeight);
