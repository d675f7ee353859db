// A copy of a picture the show has drawn, private to the player: taken from
// the back buffer into a texture and drawn back pixel for pixel, to hold a
// paused frame. GL 1.1 only: the texture's sides are powers of two, the
// picture a part of it. Main thread only.
#pragma once

#include "show/show.h"

#include <GL/gl.h>

class PictureCopy {
public:
    // Copies `area` of the picture just drawn.
    void take(const PixelRect& area);
    // Draws the copy back where it was taken, in a window `windowWidth` x
    // `windowHeight`, each pixel as it was. Leaves GL's state as it found it.
    void draw(int windowWidth, int windowHeight) const;
    // Whether a copy was taken in the window's present GL context.
    bool holds() const;

private:
    GLuint texture_ = 0;
    int context_ = 0; // showWindow().contexts when the texture was made
    int textureWidth_ = 0;
    int textureHeight_ = 0;
    PixelRect taken_;
};
