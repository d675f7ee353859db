// The copy is read and drawn in the window's own pixels: an orthographic view
// of them, the texture's texels lying on the pixels they came from.
#include "driver/picture_copy.h"

#include "driver/show_window.h"

namespace {

// Gives the smallest power of two not below size: 720 gives 1024, 1024 stays 1024, and 0 gives 1.
int powerOfTwoAtLeast(int size) {
    int power = 1;
    while (power < size) {
        power *= 2;
    }
    return power;
}

} // namespace

// Reads the current read buffer, so runFrame calls it before the overlay is drawn and the buffers
// are swapped. The attribute push keeps the caller's texture binding.
void PictureCopy::take(const PixelRect& area) {
    glPushAttrib(GL_TEXTURE_BIT);
    // A texture name holds only for the context that made it. After a change the old name is
    // dropped, not deleted, and the zeroed sizes force new storage below.
    const bool stale = texture_ == 0 || context_ != windowContexts();
    if (stale) {
        glGenTextures(1, &texture_);
        context_ = windowContexts();
        textureWidth_ = textureHeight_ = 0;
    }
    glBindTexture(GL_TEXTURE_2D, texture_);
    // Storage is made anew when either side is too small: 1280x720 gets 2048x1024. An area that
    // fits reuses it, filling its lower left corner.
    if (area.width > textureWidth_ || area.height > textureHeight_) {
        textureWidth_ = powerOfTwoAtLeast(area.width);
        textureHeight_ = powerOfTwoAtLeast(area.height);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB, textureWidth_, textureHeight_, 0, GL_RGB,
                     GL_UNSIGNED_BYTE, nullptr);
    }
    glCopyTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, area.x, area.y, area.width, area.height);
    glPopAttrib();
    taken_ = area;
}

bool PictureCopy::holds() const { return texture_ != 0 && context_ == windowContexts(); }

// Doesn't check holds() itself; the caller must, as runFrame does.
void PictureCopy::draw(const PixelRect& area, int windowWidth, int windowHeight,
                       bool smooth) const {
    beginWindowPixels(windowWidth, windowHeight);
    glEnable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, texture_);
    const GLint filter = smooth ? GL_LINEAR : GL_NEAREST;
    // The copy has no mipmaps, and under GL's default minifying filter the texture would count as
    // incomplete.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
    // Stretched, the edges take the copy's outermost texels' centres, so that
    // nothing from beyond the copy filters in.
    const float inset = smooth ? 0.5f : 0.0f;
    const float left = inset / float(textureWidth_);
    const float bottom = inset / float(textureHeight_);
    // Only the part taken is shown: 1280 texels of 2048 end at 0.625, or at 1279.5 / 2048 when
    // smooth.
    const float right = (float(taken_.width) - inset) / float(textureWidth_);
    const float top = (float(taken_.height) - inset) / float(textureHeight_);
    const float x0 = float(area.x), y0 = float(area.y);
    const float x1 = float(area.x + area.width), y1 = float(area.y + area.height);
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    glBegin(GL_QUADS);
    glTexCoord2f(left, bottom);
    glVertex3f(x0, y0, 0.0f);
    glTexCoord2f(right, bottom);
    glVertex3f(x1, y0, 0.0f);
    glTexCoord2f(right, top);
    glVertex3f(x1, y1, 0.0f);
    glTexCoord2f(left, top);
    glVertex3f(x0, y1, 0.0f);
    glEnd();
    endWindowPixels();
}
