// Drawing in the window's own pixels, private to the player: the stretch of
// a picture drawn at a render scale, the held picture, the overlay. Main
// thread only.
#pragma once

#include "show/show.h"

// Saves every GL attribute and both matrices, then sets GL up to draw in the
// window's own pixels: an orthographic view of the whole width x height
// window, with none of the show's depth test, lighting, blending, culling,
// scissor, texturing or texture generation. endWindowPixels puts all of it back, so
// that what is drawn between the two leaves the show's GL state as it was.
void beginWindowPixels(int windowWidth, int windowHeight);
void endWindowPixels();

// Stretches what the show drew at a render scale (`drawn`, as drawPictureAt
// returned it) over the whole `picture` of a windowWidth x windowHeight
// window, each of its pixels a block of the window's. Leaves GL's state as it
// found it.
void stretchPicture(const PixelRect& drawn, const PixelRect& picture, int windowWidth,
                    int windowHeight);
