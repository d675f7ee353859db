// The show's picture in a target that is not 4:3, on real GL: black bars of
// the computed size whatever the clear colour, the fade overlay over the whole
// picture, and the picture itself the 4:3 frame scaled.
#include "show/frame_step.h"
#include "show/picture.h"
#include "music/music.h"
#include "scene/scene.h"

#include "support/headless_gl.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdlib>
#include <vector>

namespace {

// The pbuffer is 16:9. Its fitted picture is 1080 * 4 / 3 = 1440 wide, which
// leaves (1920 - 1440) / 2 = 240 columns on each side.
constexpr int TARGET_WIDTH = 1920;
constexpr int TARGET_HEIGHT = 1080;
constexpr int BAR = 240;
constexpr int PICTURE_WIDTH = 1440;

using Colour = std::array<float, 3>;

class PictureFitTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        support::openHeadlessGl(TARGET_WIDTH, TARGET_HEIGHT);
        support::loadSolidTexture(1, 255, 40, 40);
        support::loadSolidTexture(2, 40, 255, 40);
        support::loadSolidTexture(3, 40, 40, 255);
        support::loadSolidTexture(4, 255, 255, 40);
    }
    void SetUp() override { support::openHeadlessGl(TARGET_WIDTH, TARGET_HEIGHT); }
    void TearDown() override { musicLevel = 0.0f; }

    // Leaves the whole pbuffer white, as a previous frame might have left the
    // bars of a back buffer, then sets up the view for a width x height target.
    static void staleFrameThenView(int width, int height) {
        glDisable(GL_SCISSOR_TEST);
        glClearColor(1.0f, 1.0f, 1.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        setUpView(width, height);
    }
};

// The first pixel of an RGB rectangle (rows bottom first) that is not
// `expected` within `tolerance`, as text; empty when there is none.
std::string firstMismatch(const std::vector<uint8_t>& rgb, int width, std::array<int, 3> expected,
                          int tolerance) {
    for (size_t i = 0; i < rgb.size(); i += 3) {
        for (int c = 0; c < 3; ++c) {
            if (std::abs(int(rgb[i + c]) - expected[c]) > tolerance) {
                const size_t pixel = i / 3;
                return "(" + std::to_string(pixel % size_t(width)) + ", " +
                       std::to_string(pixel / size_t(width)) + ") channel " + std::to_string(c) +
                       " is " + std::to_string(rgb[i + c]);
            }
        }
    }
    return "";
}

TEST_F(PictureFitTest, BarsBesideAWidePictureStayBlackWhateverTheClearColour) {
    const Colour colours[] = {{0.2f, 0.2f, 0.5f}, {1.0f, 1.0f, 1.0f}, {0.9f, 0.1f, 0.3f}};
    for (const Colour& colour : colours) {
        staleFrameThenView(TARGET_WIDTH, TARGET_HEIGHT);
        // The way a beat tick changes it: straight into GL.
        glClearColor(colour[0], colour[1], colour[2], 0.0f);
        beginFrame();
        musicLevel = 0.5f;
        drawFadeOverlay();
        const std::string what = "clear colour " + std::to_string(colour[0]) + "," +
                                 std::to_string(colour[1]) + "," + std::to_string(colour[2]);
        EXPECT_EQ(firstMismatch(support::readPixels(0, 0, BAR, TARGET_HEIGHT), BAR, {0, 0, 0}, 0),
                  "")
            << "left bar, " << what;
        EXPECT_EQ(firstMismatch(support::readPixels(BAR + PICTURE_WIDTH, 0, BAR, TARGET_HEIGHT),
                                BAR, {0, 0, 0}, 0),
                  "")
            << "right bar, " << what;
        // The overlay at level 0.5 halves the clear colour over the whole
        // picture, edge columns included.
        const std::array<int, 3> halved = {int(std::lround(colour[0] * 127.5f)),
                                           int(std::lround(colour[1] * 127.5f)),
                                           int(std::lround(colour[2] * 127.5f))};
        EXPECT_EQ(firstMismatch(support::readPixels(BAR, 0, PICTURE_WIDTH, TARGET_HEIGHT),
                                PICTURE_WIDTH, halved, 1),
                  "")
            << "picture, " << what;
    }
}

TEST_F(PictureFitTest, BarsAboveAndBelowANarrowPictureStayBlack) {
    // An 810x1080 target in the corner of the pbuffer: the picture is
    // 810 * 3 / 4 = 607.5 -> 607 rows high, (1080 - 607) / 2 = 236.5 -> 236
    // rows above the bottom bar, and 1080 - 236 - 607 = 237 rows of top bar.
    staleFrameThenView(810, 1080);
    glClearColor(0.9f, 0.1f, 0.3f, 0.0f);
    beginFrame();
    EXPECT_EQ(firstMismatch(support::readPixels(0, 0, 810, 236), 810, {0, 0, 0}, 0), "")
        << "bottom bar";
    EXPECT_EQ(firstMismatch(support::readPixels(0, 843, 810, 237), 810, {0, 0, 0}, 0), "")
        << "top bar";
    EXPECT_EQ(firstMismatch(support::readPixels(0, 236, 810, 607), 810, {230, 26, 77}, 1), "")
        << "picture";
    EXPECT_EQ(firstMismatch(support::readPixels(810, 0, 1, 1080), 1, {255, 255, 255}, 0), "")
        << "nothing past the target";
}

// Cubes of four colours over the view, tilted so that no edge lies along a
// pixel row: a big one in the middle and one near each corner.
void drawTestFrame() {
    glClearColor(0.2f, 0.2f, 0.5f, 0.0f);
    beginFrame();
    glPushMatrix();
    glRotatef(30.0f, 1.0f, 2.0f, 0.5f);
    drawCube(false, 1.0f, 1.0f, 1.0f, 1.0f, 3.0f, 1, 2, 3, 1, 2, 3, 3, false, 0.0f);
    glPopMatrix();
    const float corners[4][2] = {{-8.0f, -5.5f}, {8.0f, -5.5f}, {8.0f, 5.5f}, {-8.0f, 5.5f}};
    for (int i = 0; i < 4; ++i) {
        glPushMatrix();
        glTranslatef(corners[i][0], corners[i][1], 0.0f);
        glRotatef(20.0f + 15.0f * float(i), 0.3f, 0.4f, 1.0f);
        const int slot = 1 + i;
        drawCube(false, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, slot, slot, slot, slot, slot, slot, 3, false,
                 0.0f);
        glPopMatrix();
    }
}

// Mean RGB of each cell of a 16 x 12 grid over an RGB picture.
std::vector<std::array<double, 3>> cellMeans(const std::vector<uint8_t>& rgb, int width,
                                             int height) {
    constexpr int COLUMNS = 16, ROWS = 12;
    std::vector<std::array<double, 3>> means(COLUMNS * ROWS, {0.0, 0.0, 0.0});
    const int cellWidth = width / COLUMNS, cellHeight = height / ROWS;
    for (int y = 0; y < ROWS * cellHeight; ++y) {
        for (int x = 0; x < COLUMNS * cellWidth; ++x) {
            auto& mean = means[size_t((y / cellHeight) * COLUMNS + x / cellWidth)];
            for (int c = 0; c < 3; ++c) {
                mean[c] += rgb[(size_t(y) * size_t(width) + size_t(x)) * 3 + size_t(c)];
            }
        }
    }
    for (auto& mean : means) {
        for (double& channel : mean) {
            channel /= double(cellWidth * cellHeight);
        }
    }
    return means;
}

TEST_F(PictureFitTest, TheFittedPictureIsThe4By3FrameScaled) {
    // The 4:3 frame, drawn into a 1024x768 target at the pbuffer's corner.
    setUpView(1024, 768);
    drawTestFrame();
    const auto reference = cellMeans(support::readPixels(0, 0, 1024, 768), 1024, 768);
    // The same frame in the 16:9 target, 1440 / 1024 = 1.40625 times as large.
    setUpView(TARGET_WIDTH, TARGET_HEIGHT);
    drawTestFrame();
    const auto fitted = cellMeans(support::readPixels(BAR, 0, PICTURE_WIDTH, TARGET_HEIGHT),
                                  PICTURE_WIDTH, TARGET_HEIGHT);
    // Each cell covers the same part of both pictures; only the pixels along
    // the cubes' edges rasterise differently at the two scales.
    double worst = 0.0;
    size_t worstCell = 0;
    for (size_t cell = 0; cell < reference.size(); ++cell) {
        for (int c = 0; c < 3; ++c) {
            const double difference = std::abs(reference[cell][c] - fitted[cell][c]);
            if (difference > worst) {
                worst = difference;
                worstCell = cell;
            }
        }
    }
    EXPECT_LT(worst, 2.0) << "cell " << worstCell % 16 << "," << worstCell / 16;
}

} // namespace
