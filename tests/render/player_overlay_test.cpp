// The player's overlay on real GL: it writes over the picture's lower left
// corner and nowhere else, and leaves the show's GL state, its view and its
// matrices as it found them.
#include "assets/assets.h"
#include "show/picture.h"
#include "player/player_overlay.h"
#include "text/text.h"

#include "support/fixtures.h"
#include "support/headless_gl.h"
#include "support/show_snapshot.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <utility>
#include <vector>

namespace {

constexpr int WIDTH = 640;
constexpr int HEIGHT = 480;

class Overlay : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        support::openHeadlessGl(WIDTH, HEIGHT);
        support::TempDir data;
        support::copyShowData(data.path());
        support::WorkingDir inData(data.path());
        if (!loadTexture(4, "font.bmp") || !loadFont()) {
            std::abort();
        }
    }
    void SetUp() override { support::openHeadlessGl(WIDTH, HEIGHT); }

    static PlayerOverlay everything() {
        PlayerOverlay overlay;
        overlay.place = "3:20.017 / 4:18  frame 12001";
        overlay.chapter = "scene 3 of 9: logo 1";
        overlay.message = "saved vyx-3m20.017s.png";
        overlay.paused = true;
        overlay.showVolume = true;
        overlay.volume = 70;
        return overlay;
    }
};

std::array<GLint, 12> viewAndMatrices() {
    std::array<GLint, 12> values{};
    glGetIntegerv(GL_VIEWPORT, values.data());
    glGetIntegerv(GL_SCISSOR_BOX, values.data() + 4);
    values[8] = glIsEnabled(GL_SCISSOR_TEST);
    glGetIntegerv(GL_MATRIX_MODE, &values[9]);
    glGetIntegerv(GL_MODELVIEW_STACK_DEPTH, &values[10]);
    glGetIntegerv(GL_PROJECTION_STACK_DEPTH, &values[11]);
    return values;
}

TEST_F(Overlay, WritesInThePicturesLowerLeftCornerOnly) {
    glClearColor(0.2f, 0.2f, 0.5f, 0.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    const std::vector<uint8_t> before = support::readPixels(0, 0, WIDTH, HEIGHT);
    drawPlayerOverlay(everything(), fitPicture(WIDTH, HEIGHT), WIDTH, HEIGHT);
    const std::vector<uint8_t> after = support::readPixels(0, 0, WIDTH, HEIGHT);
    int changed = 0, bright = 0;
    for (int y = 0; y < HEIGHT; ++y) {
        for (int x = 0; x < WIDTH; ++x) {
            const size_t at = (size_t(y) * WIDTH + size_t(x)) * 3;
            const bool differs = before[at] != after[at] || before[at + 1] != after[at + 1] ||
                                 before[at + 2] != after[at + 2];
            if (differs) {
                ++changed;
                // The corner: two lines of some 40 pixels' height over the picture's foot.
                ASSERT_LT(y, HEIGHT / 6) << "at " << x << ", " << y;
            }
            bright += after[at] > 200 && after[at + 1] > 200 && after[at + 2] > 200 ? 1 : 0;
        }
    }
    EXPECT_GT(changed, 2000) << "a backdrop";
    EXPECT_GT(bright, 200) << "white writing on it";
}

// The scroller's letters leave texturing on; the overlay's white shapes stay
// white all the same. At 640x480 the scale is 480 / 768 = 0.625: the pause
// mark's first bar spans x 34 * 0.625 = 21.25 to 24.4 and y 47 * 0.625 =
// 29.4, +- 6.25, so pixel (22, 29) lies inside it.
TEST_F(Overlay, ItsShapesAreWhiteWhateverTextureTheShowLeftOn) {
    support::loadSolidTexture(1, 0, 0, 0);
    glEnable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, textureTable.names[1]);
    glClearColor(0.2f, 0.2f, 0.5f, 0.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    drawPlayerOverlay(everything(), fitPicture(WIDTH, HEIGHT), WIDTH, HEIGHT);
    glDisable(GL_TEXTURE_2D);
    const std::vector<uint8_t> pixel = support::readPixels(22, 29, 1, 1);
    EXPECT_EQ(pixel, (std::vector<uint8_t>{255, 255, 255}));
}

TEST_F(Overlay, LeavesTheShowsGlStateAsItFoundIt) {
    // What the show's drawing leaves for the next frame.
    glNormal3f(0.25f, 0.5f, 0.75f);
    glEnable(GL_NORMALIZE);
    glDepthFunc(GL_LEQUAL);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE);
    glColor4f(0.1f, 0.2f, 0.3f, 0.4f);
    const float fontColours[5] = {font.red, font.green, font.blue, font.slant, font.highlight};
    const std::string state = support::snapshotShowState();
    const std::array<GLint, 12> view = viewAndMatrices();
    drawPlayerOverlay(everything(), fitPicture(WIDTH, HEIGHT), WIDTH, HEIGHT);
    EXPECT_EQ(support::snapshotShowState(), state);
    EXPECT_EQ(viewAndMatrices(), view);
    const float after[5] = {font.red, font.green, font.blue, font.slant, font.highlight};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(after[i], fontColours[i]) << "the font's colours, " << i;
    }
}

// The columns of a band of the window in which the overlay's writing shows
// (a channel over 200), as runs: where each piece of ink begins and ends.
std::vector<std::pair<int, int>> inkRuns(int y0, int y1) {
    const std::vector<uint8_t> pixels = support::readPixels(0, y0, WIDTH, y1 - y0);
    std::vector<std::pair<int, int>> runs;
    bool inside = false;
    for (int x = 0; x < WIDTH; ++x) {
        bool ink = false;
        for (int y = 0; y < y1 - y0; ++y) {
            ink = ink || pixels[(size_t(y) * WIDTH + size_t(x)) * 3] > 200;
        }
        if (ink && !inside) {
            runs.emplace_back(x, x);
        }
        if (ink) {
            runs.back().second = x;
        }
        inside = ink;
    }
    return runs;
}

// Each letter in the middle of its own advance: the gaps between the letters
// of "volume" differ by no more than two pixels, however wide each letter is
// (at 480 pixels high, the line's middle at 29.4 pixels, its letters 16 high).
TEST_F(Overlay, LettersStandEvenly) {
    glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    PlayerOverlay overlay;
    overlay.place = "volume";
    drawPlayerOverlay(overlay, fitPicture(WIDTH, HEIGHT), WIDTH, HEIGHT);
    const std::vector<std::pair<int, int>> runs = inkRuns(20, 40);
    ASSERT_EQ(runs.size(), 6u) << "six letters apart";
    int narrowest = WIDTH, widest = 0;
    for (size_t i = 1; i < runs.size(); ++i) {
        const int gap = runs[i].first - runs[i - 1].second;
        narrowest = std::min(narrowest, gap);
        widest = std::max(widest, gap);
    }
    EXPECT_LE(widest - narrowest, 2) << "gaps from " << narrowest << " to " << widest;
}

// In the smallest window, 320 x 240, the overlay is drawn at 0.6 of its size
// and no smaller: "0:31" keeps its four pieces, the colon's two dots among
// them, and a digit is some 10 pixels high (5 at the window's own scale).
TEST_F(Overlay, StaysLegibleInTheSmallestWindow) {
    glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    PlayerOverlay overlay;
    overlay.place = "0:31";
    drawPlayerOverlay(overlay, fitPicture(MIN_WINDOW_WIDTH, MIN_WINDOW_HEIGHT), WIDTH, HEIGHT);
    // The line's middle at (24 + 10 + 13) x 0.6 = 28.2 pixels.
    const std::vector<std::pair<int, int>> runs = inkRuns(15, 42);
    ASSERT_EQ(runs.size(), 4u) << "0, the colon, 3, 1";
    const std::vector<uint8_t> colon = support::readPixels(runs[1].first, 15, 1, 27);
    int dots = 0;
    bool inside = false;
    for (size_t y = 0; y < 27; ++y) {
        const bool ink = colon[y * 3] > 200;
        dots += ink && !inside ? 1 : 0;
        inside = ink;
    }
    EXPECT_EQ(dots, 2) << "the colon's two dots";
    int top = 0, bottom = HEIGHT;
    const std::vector<uint8_t> zero = support::readPixels(runs[0].first + 2, 0, 1, 60);
    for (int y = 0; y < 60; ++y) {
        if (zero[size_t(y) * 3] > 200) {
            bottom = std::min(bottom, y);
            top = std::max(top, y);
        }
    }
    EXPECT_GE(top - bottom + 1, 9) << "the 0's height";
}

} // namespace
