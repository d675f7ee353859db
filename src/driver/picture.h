// The picture's 4:3 shape on any target, private to the driver: the fitted
// viewport the fixed view draws into, and the black bars around it.
#pragma once

#include "driver/driver.h"

// A rectangle of the target in pixels, from its bottom-left corner as GL counts.
struct PixelRect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    bool operator==(const PixelRect&) const = default;
};

// The picture's place in a width x height target (both 1 or more): the
// largest 4:3 rectangle centred in it, as wide as the target when the target is
// narrower than 4:3 and as high as it otherwise. A pixel left over by the
// centring goes to the right or top bar.
PixelRect fitPicture(int width, int height);

// The window --window opens with no size given on a desktop of desktopWidth x
// desktopHeight: 1024x768 when that fits with room for the window's frame and
// the desktop's panels, otherwise the largest 4:3 window that does. False
// when not even the smallest window (MIN_WINDOW_WIDTH x MIN_WINDOW_HEIGHT) does.
bool defaultWindowSize(int desktopWidth, int desktopHeight, int& width, int& height);

// Sets the fixed projection and camera for a width x height target, with the
// picture in its fitted viewport; every drawing routine draws on it. Where the
// picture leaves bars, the scissor test keeps the show's drawing off them.
void setUpView(int width, int height);

// Paints the bars beside or above the picture black whatever the clear colour,
// and leaves the scissor box where the show draws; nothing when there are no bars.
void clearBars();

// Has the show draw its picture at `scale` of its width and height (1 or
// more: the whole picture), from the picture's lower left corner; returns
// where it will draw. What lies beside it in the picture is left as it is.
PixelRect drawPictureAt(double scale);

// Stretches what the show drew at a render scale (`drawn`, as drawPictureAt
// returned it) over the whole `picture` of a windowWidth x windowHeight
// window, each of its pixels a block of the window's. Leaves GL's state as it
// found it.
void stretchPicture(const PixelRect& drawn, const PixelRect& picture, int windowWidth,
                    int windowHeight);

// Saves every GL attribute and both matrices, then sets GL up to draw in the
// window's own pixels: an orthographic view of the whole width x height
// window, with none of the show's depth test, lighting, blending, culling,
// scissor, texturing or texture generation. endWindowPixels puts all of it back, so
// that what is drawn between the two leaves the show's GL state as it was.
void beginWindowPixels(int windowWidth, int windowHeight);
void endWindowPixels();
