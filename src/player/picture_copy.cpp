// The copy is read and drawn in the window's own pixels: an orthographic view
// of them, the texture's texels lying on the pixels they came from.
#include "player/picture_copy.h"

#include "player/window_pixels.h"

namespace {

// Doubles from 1: 1280 gives 2048, 1024 stays 1024, and zero or less gives 1.
int powerOfTwoAtLeast(int size) {
    int power = 1;
    while (power < size) {
        power *= 2;
    }
    return power;
}

} // namespace

void PictureCopy::take(const PixelRect& area) {
    glPushAttrib(GL_TEXTURE_BIT);
    // A texture name is good only in its own context. A stale one is replaced without being
    // deleted, since its number may name another texture in the new context.
    const bool stale = texture_ == 0 || context_ != showWindow().contexts;
    if (stale) {
        glGenTextures(1, &texture_);
        context_ = showWindow().contexts;
        // Zero sides make the test below give the new name its storage.
        textureWidth_ = textureHeight_ = 0;
    }
    glBindTexture(GL_TEXTURE_2D, texture_);
    // A smaller area reuses the storage; when either side is too short both are chosen anew, so
    // the other may shrink.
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

bool PictureCopy::holds() const { return texture_ != 0 && context_ == showWindow().contexts; }

// Needs holds() to be true, as playerFrame checks first: before any take() the sides divided by
// below are zero.
void PictureCopy::draw(int windowWidth, int windowHeight) const {
    beginWindowPixels(windowWidth, windowHeight);
    glEnable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, texture_);
    // The default minifying filter wants mipmaps, which this texture lacks, and would leave it
    // incomplete.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
    // The picture's share of the texture: 1280 of 2048 texels ends at 0.625, leaving out the
    // unused rest.
    const float right = float(taken_.width) / float(textureWidth_);
    const float top = float(taken_.height) / float(textureHeight_);
    const float x0 = float(taken_.x), y0 = float(taken_.y);
    const float x1 = float(taken_.x + taken_.width), y1 = float(taken_.y + taken_.height);
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    glBegin(GL_QUADS);
    glTexCoord2f(0.0f, 0.0f);
    glVertex3f(x0, y0, 0.0f);
    glTexCoord2f(right, 0.0f);
    glVertex3f(x1, y0, 0.0f);
    glTexCoord2f(right, top);
    glVertex3f(x1, y1, 0.0f);
    glTexCoord2f(0.0f, top);
    glVertex3f(x0, y1, 0.0f);
    glEnd();
    endWindowPixels();
}
