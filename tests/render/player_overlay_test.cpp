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

#include <array>
#include <cstdlib>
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

} // namespace
