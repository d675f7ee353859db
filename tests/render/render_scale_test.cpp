// The live show's render scale on real GL: the picture drawn at a fraction of
// its size (that share of its width and height) and stretched back fills the
// 4:3 picture exactly, between black bars, at 0.5, 0.75 and 1; at 1 it is
// drawn as it always was; and the stretch leaves the show's GL state as it
// found it.
#include "show/frame_step.h"
#include "show/picture.h"
#include "player/window_pixels.h"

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
// columns of bar on each side. (A window taller than 4:3 is below.)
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

// The process has one window, 4:3; each test draws on a target of its own
// size in its lower left corner, as a window of that size is drawn.
constexpr int GL_WINDOW_WIDTH = 320;
constexpr int GL_WINDOW_HEIGHT = 240;

// A white target, as a stale back buffer may be, with the view of a frame
// set up on it: what the frame doesn't draw or clear stays white.
void staleWindow(int width = WIDTH, int height = HEIGHT) {
    support::openHeadlessGl(GL_WINDOW_WIDTH, GL_WINDOW_HEIGHT);
    glDisable(GL_SCISSOR_TEST);
    glClearColor(1.0f, 1.0f, 1.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    setUpView(width, height);
}

// The gradient drawn at `scale` and stretched over the picture, as the frame
// loop draws a scaled frame.
void drawScaled(double scale, int width, int height) {
    staleWindow(width, height);
    const PixelRect drawn = drawPictureAt(scale);
    support::beginFrame();
    drawGradient();
    drawPictureAt(1.0);
    stretchPicture(drawn, fitPicture(width, height), width, height);
}

// Beside the picture (320 x 180: 40 columns each side) and above and below it
// (180 x 240: a picture of 180 x 135, 52 rows below and 53 above).
TEST(RenderScale, AScaledPictureFillsThePictureBetweenBlackBars) {
    const struct {
        int width, height;
        PixelRect picture;
    } windows[] = {{WIDTH, HEIGHT, {BAR, 0, PICTURE_WIDTH, HEIGHT}}, {180, 240, {0, 52, 180, 135}}};
    for (const auto& window : windows) {
        const PixelRect& picture = window.picture;
        for (double scale : {0.5, 0.75, 1.0}) {
            SCOPED_TRACE(std::to_string(window.width) + "x" + std::to_string(window.height) +
                         ", scale " + std::to_string(scale));
            drawScaled(scale, window.width, window.height);
            const std::vector<uint8_t> pixels =
                support::readPixels(0, 0, window.width, window.height);
            for (int y = 0; y < window.height; y += 3) {
                for (int x = 0; x < window.width; ++x) {
                    const uint8_t* pixel = &pixels[(size_t(y) * window.width + size_t(x)) * 3];
                    if (x < picture.x || x >= picture.x + picture.width || y < picture.y ||
                        y >= picture.y + picture.height) {
                        ASSERT_EQ(pixel[0] + pixel[1] + pixel[2], 0)
                            << "a bar at " << x << ", " << y;
                        continue;
                    }
                    // The gradient at the pixel's centre, whatever size it was
                    // drawn at: each pixel takes the drawn pixel it lies on,
                    // whose centre is within half a drawn pixel of its own.
                    const double red = 255.0 * (x - picture.x + 0.5) / picture.width;
                    const double green = 255.0 * (y - picture.y + 0.5) / picture.height;
                    const double tolerance = 2.0 + 255.0 / (2.0 * picture.width * scale);
                    ASSERT_NEAR(pixel[0], red, tolerance) << "red at " << x << ", " << y;
                    ASSERT_NEAR(pixel[1], green, tolerance + 255.0 / (2.0 * picture.height * scale))
                        << "green at " << x << ", " << y;
                }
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
        staleWindow();
        EXPECT_EQ(drawPictureAt(entry.scale), entry.drawn);
        GLint viewport[4], scissor[4];
        glGetIntegerv(GL_VIEWPORT, viewport);
        glGetIntegerv(GL_SCISSOR_BOX, scissor);
        EXPECT_EQ((PixelRect{viewport[0], viewport[1], viewport[2], viewport[3]}), entry.drawn);
        EXPECT_EQ((PixelRect{scissor[0], scissor[1], scissor[2], scissor[3]}), entry.drawn);
    }
}

TEST(RenderScale, AtScaleOneThePictureIsDrawnAsAlways) {
    staleWindow();
    drawPictureAt(1.0);
    support::beginFrame();
    drawGradient();
    const std::vector<uint8_t> scaleOne = support::readPixels(0, 0, WIDTH, HEIGHT);
    staleWindow();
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
    staleWindow();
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
