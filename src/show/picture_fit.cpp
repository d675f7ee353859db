// The picture's 4:3 shape on any target: the fitted viewport the fixed view
// draws into, and the black bars around it.
#include "show/picture.h"

#include "scene/scene.h"

#include <algorithm>

#include <GL/gl.h>

#include <cmath>
#include <cstdint>

namespace {

// Where setUpView put the picture and its bars (none, or two on opposite
// sides). Written by setUpView, read by clearBars; main thread.
struct PictureFrame {
    PixelRect picture;
    PixelRect bars[2];
    int barCount = 0;
    PixelRect drawn; // where the show draws: the picture, or a part of it at a render scale
};
PictureFrame frame;

// Confines the show's drawing, glClear included, to `area`.
void drawInto(const PixelRect& area, bool confine) {
    glViewport(area.x, area.y, area.width, area.height);
    if (confine) {
        glScissor(area.x, area.y, area.width, area.height);
        glEnable(GL_SCISSOR_TEST);
    } else {
        glDisable(GL_SCISSOR_TEST);
    }
}

} // namespace

PixelRect fitPicture(int width, int height) {
    // In whole pixels: never a pixel past the target, and the other side as
    // near to 4:3 as a whole number of pixels comes.
    if (int64_t(width) * 3 >= int64_t(height) * 4) {
        const int pictureWidth = int(int64_t(height) * 4 / 3);
        return {(width - pictureWidth) / 2, 0, pictureWidth, height};
    }
    const int pictureHeight = int(int64_t(width) * 3 / 4);
    return {0, (height - pictureHeight) / 2, width, pictureHeight};
}

void setUpView(int width, int height) {
    const PixelRect picture = fitPicture(width, height);
    frame = PictureFrame{picture, {}, 0, picture};
    if (picture.x > 0) {
        const int right = picture.x + picture.width;
        frame.bars[0] = {0, 0, picture.x, height};
        frame.bars[1] = {right, 0, width - right, height};
        frame.barCount = 2;
    } else if (picture.y > 0) {
        const int top = picture.y + picture.height;
        frame.bars[0] = {0, 0, width, picture.y};
        frame.bars[1] = {0, top, width, height - top};
        frame.barCount = 2;
    }

    glClearColor(clearColour[0], clearColour[1], clearColour[2], clearColour[3]);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    // The viewport alone does not confine glClear, which the show calls with
    // colours of its own.
    drawInto(picture, frame.barCount > 0);
    glFrustum(-2.0 / 3.0, 2.0 / 3.0, -0.5, 0.5, 1.0, 1000.0);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glTranslatef(0.0f, 0.0f, -15.0f);
}

void clearBars() {
    if (frame.barCount == 0) {
        return;
    }
    // Cleared every frame: after a swap the back buffer's bars hold anything.
    GLfloat showColour[4];
    glGetFloatv(GL_COLOR_CLEAR_VALUE, showColour);
    glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
    for (int i = 0; i < frame.barCount; ++i) {
        const PixelRect& bar = frame.bars[i];
        glScissor(bar.x, bar.y, bar.width, bar.height);
        glClear(GL_COLOR_BUFFER_BIT);
    }
    const PixelRect& drawn = frame.drawn;
    glScissor(drawn.x, drawn.y, drawn.width, drawn.height);
    glClearColor(showColour[0], showColour[1], showColour[2], showColour[3]);
}

PixelRect drawPictureAt(double scale) {
    const PixelRect& picture = frame.picture;
    if (scale >= 1.0) {
        frame.drawn = picture;
        drawInto(picture, frame.barCount > 0);
        return picture;
    }
    frame.drawn = {picture.x, picture.y, std::max(1, int(std::lround(picture.width * scale))),
                   std::max(1, int(std::lround(picture.height * scale)))};
    drawInto(frame.drawn, true);
    return frame.drawn;
}

bool defaultWindowSize(int desktopWidth, int desktopHeight, int& width, int& height) {
    // A title bar and borders, and room for a panel or two.
    constexpr int FRAME_ROOM_WIDTH = 32;
    constexpr int FRAME_ROOM_HEIGHT = 96;
    const int roomWidth = desktopWidth - FRAME_ROOM_WIDTH;
    const int roomHeight = desktopHeight - FRAME_ROOM_HEIGHT;
    width = SHOW_WIDTH;
    height = SHOW_HEIGHT;
    if (width <= roomWidth && height <= roomHeight) {
        return true;
    }
    // Whole 4:3 steps, so that the picture fills the window without bars.
    const int steps = std::max(0, std::min(roomWidth / 4, roomHeight / 3));
    width = 4 * steps;
    height = 3 * steps;
    return width >= MIN_WINDOW_WIDTH && height >= MIN_WINDOW_HEIGHT;
}
