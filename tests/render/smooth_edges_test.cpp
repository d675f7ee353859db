// Smooth edges on real GL, both ways the capture makes them: supersampling
// (drawn at twice the size and filtered down) and the headless host's
// multisample framebuffer (4 samples a pixel, resolved at each swap, as
// --smooth draws). Each way a polygon's edge gets values between its colour
// and the background's where the plain frame has only the two, the inside of
// a flat face stays as the plain frame has it, the picture stays the right way
// up, and lines keep their weight.
#include "capture/frame_pixels.h"
#include "show/picture.h"
#include "platform/headless/headless.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

namespace {

constexpr int WIDTH = 320;
constexpr int HEIGHT = 240;
constexpr int FACTOR = 2;
constexpr int SAMPLES = 4;

using Pixels = std::vector<uint8_t>;

enum class Way { PLAIN, SUPERSAMPLED, MULTISAMPLED };

const Way SMOOTH_WAYS[] = {Way::SUPERSAMPLED, Way::MULTISAMPLED};

const char* name(Way way) {
    switch (way) {
    case Way::PLAIN: return "plain";
    case Way::SUPERSAMPLED: return "supersampled";
    case Way::MULTISAMPLED: return "4 samples";
    }
    return "";
}

// `draw` in white on black, rotated so that no edge runs along the pixel
// grid, on a host set up as the capture sets it up for `way`: the
// WIDTH x HEIGHT frame as the capture writes it, RGBA rows bottom first.
Pixels render(Way way, const std::function<void()>& draw) {
    const int factor = way == Way::SUPERSAMPLED ? FACTOR : 1;
    platform::headless::Settings settings;
    settings.supersample = factor;
    settings.samples = way == Way::MULTISAMPLED ? SAMPLES : 1;
    platform::headless::configure(settings);
    const int width = WIDTH * factor, height = HEIGHT * factor;
    if (!platform::openWindow(width, height, 24, platform::WindowMode::FULL_SCREEN)) {
        ADD_FAILURE() << platform::lastError();
        std::abort();
    }
    setUpView(width, height);
    glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glDisable(GL_LIGHTING);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glDisable(GL_TEXTURE_2D);
    glColor3f(1.0f, 1.0f, 1.0f);
    glPushMatrix();
    glRotatef(20.0f, 0.0f, 0.0f, 1.0f);
    draw();
    glPopMatrix();
    platform::swapBuffers();
    Pixels drawn(size_t(width) * height * FRAME_PIXEL_BYTES);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, drawn.data());
    platform::shutdown();
    Pixels frame(size_t(WIDTH) * HEIGHT * FRAME_PIXEL_BYTES);
    shrinkFrame(drawn.data(), WIDTH, HEIGHT, factor, frame.data());
    return frame;
}

// The red channel of pixel (x, y), or of the nearest pixel inside.
uint8_t red(const Pixels& pixels, int x, int y) {
    x = std::min(std::max(x, 0), WIDTH - 1);
    y = std::min(std::max(y, 0), HEIGHT - 1);
    return pixels[(size_t(y) * WIDTH + size_t(x)) * FRAME_PIXEL_BYTES];
}

void square(float left, float bottom, float side) {
    glBegin(GL_QUADS);
    glVertex2f(left, bottom);
    glVertex2f(left + side, bottom);
    glVertex2f(left + side, bottom + side);
    glVertex2f(left, bottom + side);
    glEnd();
}

// 8 by 8 of the view's 20 by 15 units: 128 pixels a side at 320x240.
void centredSquare() {
    square(-4.0f, -4.0f, 8.0f);
}

TEST(SmoothEdges, EdgesGetInBetweenValuesAndTheFaceKeepsItsInside) {
    const Pixels plain = render(Way::PLAIN, centredSquare);
    for (Way way : SMOOTH_WAYS) {
        const Pixels smooth = render(way, centredSquare);
        int between = 0;
        for (int y = 0; y < HEIGHT; ++y) {
            for (int x = 0; x < WIDTH; ++x) {
                const uint8_t value = red(plain, x, y);
                ASSERT_TRUE(value == 0 || value == 255) << "plain (" << x << ", " << y << ")";
                // An edge pixel has the square and the background among its neighbours.
                bool inside = false, outside = false;
                for (int dy = -1; dy <= 1; ++dy) {
                    for (int dx = -1; dx <= 1; ++dx) {
                        (red(plain, x + dx, y + dy) == 255 ? inside : outside) = true;
                    }
                }
                const uint8_t smoothValue = red(smooth, x, y);
                if (inside && outside) {
                    between += smoothValue != 0 && smoothValue != 255;
                } else {
                    EXPECT_EQ(smoothValue, value)
                        << name(way) << " away from the edges, (" << x << ", " << y << ")";
                }
            }
        }
        // The square's edges are 4 * 128 pixels long; most of the pixels
        // they cross are only partly covered.
        EXPECT_GT(between, 256) << name(way);
    }
}

TEST(SmoothEdges, TheFrameIsTheRightWayUp) {
    // A square in the view's upper left quarter only (the rotation of 20
    // degrees keeps it there): its pixels' centre and area.
    const auto corner = [] { square(-8.0f, 1.0f, 4.0f); };
    const auto centre = [](const Pixels& pixels) {
        double sumX = 0.0, sumY = 0.0, sum = 0.0;
        for (int y = 0; y < HEIGHT; ++y) {
            for (int x = 0; x < WIDTH; ++x) {
                const double value = red(pixels, x, y);
                sumX += value * x;
                sumY += value * y;
                sum += value;
            }
        }
        return std::array<double, 3>{sumX / sum, sumY / sum, sum};
    };
    const auto plain = centre(render(Way::PLAIN, corner));
    ASSERT_GT(plain[2], 0.0);
    EXPECT_LT(plain[0], WIDTH / 2.0);
    EXPECT_GT(plain[1], HEIGHT / 2.0) << "rows bottom first: the upper half has the larger y";
    for (Way way : SMOOTH_WAYS) {
        const auto smooth = centre(render(way, corner));
        EXPECT_NEAR(smooth[0], plain[0], 0.5) << name(way);
        EXPECT_NEAR(smooth[1], plain[1], 0.5) << name(way);
        EXPECT_NEAR(smooth[2] / plain[2], 1.0, 0.02) << name(way) << ": the same area covered";
    }
}

TEST(SmoothEdges, TheSupersamplingHostDrawsLinesAsWideAsThePictureIsSupersampled) {
    platform::headless::Settings settings;
    settings.supersample = FACTOR;
    platform::headless::configure(settings);
    ASSERT_TRUE(platform::openWindow(WIDTH, HEIGHT, 24, platform::WindowMode::FULL_SCREEN));
    GLfloat width = 0.0f;
    glGetFloatv(GL_LINE_WIDTH, &width);
    platform::shutdown();
    EXPECT_EQ(width, float(FACTOR));
}

TEST(SmoothEdges, LinesKeepTheirWeight) {
    const auto line = [] {
        glBegin(GL_LINES);
        glVertex2f(-8.0f, -1.0f);
        glVertex2f(8.0f, 1.0f);
        glEnd();
    };
    const auto weight = [](const Pixels& pixels) {
        double sum = 0.0;
        for (size_t i = 0; i < pixels.size(); i += FRAME_PIXEL_BYTES) {
            sum += pixels[i];
        }
        return sum;
    };
    const double plainWeight = weight(render(Way::PLAIN, line));
    ASSERT_GT(plainWeight, 0.0);
    // A line one output pixel wide every way: the same light, give or take
    // its ends and the rounding of its edges.
    for (Way way : SMOOTH_WAYS) {
        EXPECT_NEAR(weight(render(way, line)) / plainWeight, 1.0, 0.15) << name(way);
    }
}

TEST(SmoothEdges, ASampleCountTheGlLacksIsRefusedWithTheCountsItOffers) {
    platform::headless::Settings settings;
    settings.samples = 64;
    platform::headless::configure(settings);
    EXPECT_FALSE(platform::openWindow(WIDTH, HEIGHT, 24, platform::WindowMode::FULL_SCREEN));
    const std::string error = platform::lastError();
    EXPECT_EQ(error.rfind("it offers 1", 0), 0u) << error;
    EXPECT_NE(error.find(" samples a pixel, not 64"), std::string::npos) << error;
    platform::shutdown();
}

} // namespace
