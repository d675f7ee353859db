// The live show's render scale on real GL: the picture drawn at a fraction of
// its size (that share of its width and height) and stretched back fills the
// 4:3 picture exactly, between black bars, at 0.5, 0.75 and 1; at 1 it is
// drawn as it always was; and the stretch leaves the show's GL state as it
// found it.
#include "driver/frame_step.h"
#include "driver/picture.h"

#include "support/headless_gl.h"
#include "support/show_snapshot.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>
#include <vector>

namespace {

// 16:9: the picture is 180 * 4 / 3 = 240 wide, with (320 - 240) / 2 = 40
// columns of bar on each side.
constexpr int WIDTH = 320;
constexpr int HEIGHT = 180;
constexpr int BAR = 40;
constexpr int PICTURE_WIDTH = 240;

// A quad over the whole view at the scroller's distance (20 by 15 units),
// its red growing from left to right and its green from bottom to top.
void drawGradient() {
    glDisable(GL_LIGHTING);
    glDisable(GL_TEXTURE_2D);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glShadeModel(GL_SMOOTH);
    glBegin(GL_QUADS);
    glColor3f(0.0f, 0.0f, 0.0f);
    glVertex3f(-10.0f, -7.5f, 0.0f);
    glColor3f(1.0f, 0.0f, 0.0f);
    glVertex3f(10.0f, -7.5f, 0.0f);
    glColor3f(1.0f, 1.0f, 0.0f);
    glVertex3f(10.0f, 7.5f, 0.0f);
    glColor3f(0.0f, 1.0f, 0.0f);
    glVertex3f(-10.0f, 7.5f, 0.0f);
    glEnd();
}

// A white window, as a stale back buffer may be, then the frame's start.
void staleWindowThenFrame() {
    glDisable(GL_SCISSOR_TEST);
    glClearColor(1.0f, 1.0f, 1.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    support::openHeadlessGl(WIDTH, HEIGHT);
}

// The gradient drawn at `scale` and stretched over the picture, as the frame
// loop draws a scaled frame.
void drawScaled(double scale) {
    staleWindowThenFrame();
    const PixelRect drawn = drawPictureAt(scale);
    support::beginFrame();
    drawGradient();
    drawPictureAt(1.0);
    stretchPicture(drawn, fitPicture(WIDTH, HEIGHT), WIDTH, HEIGHT);
}

TEST(RenderScale, AScaledPictureFillsThePictureBetweenBlackBars) {
    for (double scale : {0.5, 0.75, 1.0}) {
        SCOPED_TRACE("scale " + std::to_string(scale));
        drawScaled(scale);
        const std::vector<uint8_t> window = support::readPixels(0, 0, WIDTH, HEIGHT);
        for (int y = 0; y < HEIGHT; y += 3) {
            for (int x = 0; x < WIDTH; ++x) {
                const uint8_t* pixel = &window[(size_t(y) * WIDTH + size_t(x)) * 3];
                if (x < BAR || x >= BAR + PICTURE_WIDTH) {
                    ASSERT_EQ(pixel[0] + pixel[1] + pixel[2], 0) << "a bar at " << x << ", " << y;
                    continue;
                }
                // The gradient at the pixel's centre, whatever size it was drawn at:
                // each pixel takes the drawn pixel it lies on, whose centre is
                // within half a drawn pixel of its own.
                const double red = 255.0 * (x - BAR + 0.5) / PICTURE_WIDTH;
                const double green = 255.0 * (y + 0.5) / HEIGHT;
                const double tolerance = 2.0 + 255.0 / (2.0 * PICTURE_WIDTH * scale);
                ASSERT_NEAR(pixel[0], red, tolerance) << "red at " << x << ", " << y;
                ASSERT_NEAR(pixel[1], green, tolerance + 255.0 / (2.0 * HEIGHT * scale))
                    << "green at " << x << ", " << y;
            }
        }
    }
}

// At a scale the show draws into that share of the picture's width and
// height, from its lower left corner: of 240 x 180, 180 x 135 at 0.75 and
// 120 x 90 at 0.5; its viewport and scissor box are that rectangle.
TEST(RenderScale, AtAScaleTheShowDrawsIntoThatShareOfThePicture) {
    const struct {
        double scale;
        PixelRect drawn;
    } cases[] = {
        {0.75, {BAR, 0, 180, 135}},
        {0.5, {BAR, 0, 120, 90}},
        {1.0, {BAR, 0, PICTURE_WIDTH, HEIGHT}},
    };
    for (const auto& entry : cases) {
        SCOPED_TRACE("scale " + std::to_string(entry.scale));
        staleWindowThenFrame();
        EXPECT_EQ(drawPictureAt(entry.scale), entry.drawn);
        GLint viewport[4], scissor[4];
        glGetIntegerv(GL_VIEWPORT, viewport);
        glGetIntegerv(GL_SCISSOR_BOX, scissor);
        EXPECT_EQ((PixelRect{viewport[0], viewport[1], viewport[2], viewport[3]}), entry.drawn);
        EXPECT_EQ((PixelRect{scissor[0], scissor[1], scissor[2], scissor[3]}), entry.drawn);
    }
}

TEST(RenderScale, AtScaleOneThePictureIsDrawnAsAlways) {
    staleWindowThenFrame();
    drawPictureAt(1.0);
    support::beginFrame();
    drawGradient();
    const std::vector<uint8_t> scaleOne = support::readPixels(0, 0, WIDTH, HEIGHT);
    staleWindowThenFrame();
    support::beginFrame();
    drawGradient();
    EXPECT_TRUE(support::readPixels(0, 0, WIDTH, HEIGHT) == scaleOne);
}

// What the stretch sets beyond the show's own state: the boxes, the zoom and
// the raster position.
std::array<GLfloat, 15> boxesAndPixelCopy() {
    std::array<GLfloat, 15> values{};
    glGetFloatv(GL_VIEWPORT, values.data());
    glGetFloatv(GL_SCISSOR_BOX, values.data() + 4);
    values[8] = glIsEnabled(GL_SCISSOR_TEST);
    glGetFloatv(GL_ZOOM_X, values.data() + 9);
    glGetFloatv(GL_ZOOM_Y, values.data() + 10);
    glGetFloatv(GL_CURRENT_RASTER_POSITION, values.data() + 11);
    return values;
}

TEST(RenderScale, TheStretchLeavesTheShowsGlStateAsItWas) {
    staleWindowThenFrame();
    const PixelRect drawn = drawPictureAt(0.5);
    support::beginFrame();
    drawGradient();
    // What the show's drawing left, as the next frame finds it.
    glNormal3f(0.25f, 0.5f, 0.75f);
    glEnable(GL_NORMALIZE);
    glDepthFunc(GL_LEQUAL);
    glRasterPos3f(1.0f, 2.0f, -3.0f);
    glPixelZoom(1.5f, 0.75f);
    const std::string before = support::snapshotShowState();
    drawPictureAt(1.0);
    const std::array<GLfloat, 15> boxes = boxesAndPixelCopy();
    stretchPicture(drawn, fitPicture(WIDTH, HEIGHT), WIDTH, HEIGHT);
    EXPECT_EQ(support::snapshotShowState(), before);
    EXPECT_EQ(boxesAndPixelCopy(), boxes);
    GLint matrixMode = 0;
    glGetIntegerv(GL_MATRIX_MODE, &matrixMode);
    EXPECT_EQ(matrixMode, GL_MODELVIEW);
}

} // namespace
