// Supersampling on real GL: a shape drawn at twice the size and filtered down
// has intermediate values along its edges, where the shape drawn at the size
// itself has only its own colour and the background's; lines, which the
// supersampling host draws twice as wide, keep their weight.
#include "capture/frame_pixels.h"
#include "driver/driver.h"
#include "platform/headless/headless.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <vector>

namespace {

constexpr int WIDTH = 320;
constexpr int HEIGHT = 240;
constexpr int FACTOR = 2;

using Pixels = std::vector<uint8_t>;

class SupersampleTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        platform::headless::Settings settings;
        settings.supersample = FACTOR;
        platform::headless::configure(settings);
        if (!platform::init() || !platform::openWindow(WIDTH * FACTOR, HEIGHT * FACTOR, 24,
                                                       platform::WindowMode::FULL_SCREEN)) {
            std::abort();
        }
    }

    // `draw` in white on black on a width x height view, read back as RGBA.
    static Pixels render(int width, int height, const std::function<void()>& draw) {
        setUpView(width, height);
        glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glDisable(GL_LIGHTING);
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_CULL_FACE);
        glDisable(GL_TEXTURE_2D);
        glColor3f(1.0f, 1.0f, 1.0f);
        glPushMatrix();
        glRotatef(20.0f, 0.0f, 0.0f, 1.0f); // no edge runs along the pixel grid
        draw();
        glPopMatrix();
        Pixels pixels(size_t(width) * size_t(height) * 4);
        glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
        return pixels;
    }

    // The frame at the output size, lines 1 pixel wide.
    static Pixels plain(const std::function<void()>& draw) {
        GLfloat hostWidth = 0.0f;
        glGetFloatv(GL_LINE_WIDTH, &hostWidth);
        glLineWidth(1.0f);
        const Pixels pixels = render(WIDTH, HEIGHT, draw);
        glLineWidth(hostWidth);
        return pixels;
    }

    // The frame drawn at FACTOR times the size, as the host draws it, filtered down.
    static Pixels supersampled(const std::function<void()>& draw) {
        const Pixels large = render(WIDTH * FACTOR, HEIGHT * FACTOR, draw);
        Pixels small(size_t(WIDTH) * HEIGHT * 4);
        shrinkFrame(large.data(), WIDTH, HEIGHT, FACTOR, small.data());
        return small;
    }
};

// The red channel of pixel (x, y), or of the nearest pixel inside.
uint8_t red(const Pixels& pixels, int x, int y) {
    x = std::min(std::max(x, 0), WIDTH - 1);
    y = std::min(std::max(y, 0), HEIGHT - 1);
    return pixels[(size_t(y) * WIDTH + size_t(x)) * 4];
}

void square() {
    // 8 by 8 of the view's 20 by 15 units: 128 pixels a side at 320x240.
    glBegin(GL_QUADS);
    glVertex2f(-4.0f, -4.0f);
    glVertex2f(4.0f, -4.0f);
    glVertex2f(4.0f, 4.0f);
    glVertex2f(-4.0f, 4.0f);
    glEnd();
}

TEST_F(SupersampleTest, EdgesHaveIntermediateValuesWhereThePlainFrameHasNone) {
    const Pixels plainFrame = plain(square);
    const Pixels smooth = supersampled(square);
    int intermediate = 0;
    for (int y = 0; y < HEIGHT; ++y) {
        for (int x = 0; x < WIDTH; ++x) {
            const uint8_t value = red(plainFrame, x, y);
            ASSERT_TRUE(value == 0 || value == 255) << "plain (" << x << ", " << y << ")";
            // An edge pixel has the square and the background among its neighbours.
            bool inside = false, outside = false;
            for (int dy = -1; dy <= 1; ++dy) {
                for (int dx = -1; dx <= 1; ++dx) {
                    (red(plainFrame, x + dx, y + dy) == 255 ? inside : outside) = true;
                }
            }
            const uint8_t filtered = red(smooth, x, y);
            if (inside && outside) {
                intermediate += filtered != 0 && filtered != 255;
            } else {
                EXPECT_EQ(filtered, value) << "away from the edges, (" << x << ", " << y << ")";
            }
        }
    }
    // The square's edges are 4 * 128 pixels long; most of the pixels they
    // cross are only partly covered.
    EXPECT_GT(intermediate, 256);
}

TEST_F(SupersampleTest, TheHostDrawsLinesAsWideAsThePictureIsSupersampled) {
    GLfloat width = 0.0f;
    glGetFloatv(GL_LINE_WIDTH, &width);
    EXPECT_EQ(width, float(FACTOR));
    const auto line = [] {
        glBegin(GL_LINES);
        glVertex2f(-8.0f, -1.0f);
        glVertex2f(8.0f, 1.0f);
        glEnd();
    };
    const auto weight = [](const Pixels& pixels) {
        double sum = 0.0;
        for (size_t i = 0; i < pixels.size(); i += 4) {
            sum += pixels[i];
        }
        return sum;
    };
    // A line one output pixel wide either way: the same light, give or take
    // its ends and the rounding of its edges.
    const double plainWeight = weight(plain(line));
    ASSERT_GT(plainWeight, 0.0);
    EXPECT_NEAR(weight(supersampled(line)) / plainWeight, 1.0, 0.15);
}

} // namespace
