// Scroller::draw on real OpenGL: a letter cube for every character of the
// window and nothing for spaces, glyphs on the faces, the 64-character window
// and the end of the text, and the matrix and font fields it leaves.
#include "assets/assets.h"
#include "support/headless_gl.h"
#include "text/text.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

// A pixel with a channel above this counts as lit (the picture is cleared black).
constexpr int LIT = 20;
constexpr float PITCH = 2.2f;

bool isLit(const std::array<uint8_t, 4>& pixel) {
    return std::max({pixel[0], pixel[1], pixel[2]}) > LIT;
}

// Pixel at a point of the scroller's line, before the scroller's own moves.
std::array<uint8_t, 4> pixelAt(float x, float y = 0.0f) {
    const auto at = support::project(x, y, 0.0);
    return support::readPixel(int(at[0]), int(at[1]));
}

// x of character j, with the scroller's camera at rest.
float characterX(int32_t j, float offset) {
    return -40.0f + float(j) * PITCH - offset;
}

class ScrollerDrawTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        support::openHeadlessGl();
        // White pictures for the font and the shells: glyphs show as plain
        // white squares, shells as their plain colour.
        support::loadSolidTexture(3, 255, 255, 255, 128);
        support::loadSolidTexture(4, 255, 255, 255, 128);
    }

    void SetUp() override {
        support::openHeadlessGl();
        font.scale = 1.0f;
        font.textureSlot = 4;
        font.glyphs = {{'a', {0.0f, 0.0f, 1.0f, 1.0f, 1.0f}},
                       {'b', {0.0f, 0.0f, 1.0f, 1.0f, 1.0f}}};
        letterColour[0] = letterColour[1] = letterColour[2] = 0.8f;
        letterColour[3] = 1.0f;
    }

    void TearDown() override { font.glyphs.clear(); }

    // The whole window, x -45..105, in a parallel view seen from +z.
    static void viewWholeLine() {
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glOrtho(-45.0, 105.0, -56.25, 56.25, -100.0, 100.0);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
    }
};

// Spaces everywhere but the given characters at the given indices.
std::string textWith(size_t length, std::vector<std::pair<size_t, char>> characters) {
    std::string text(length, ' ');
    for (const auto& [index, character] : characters) {
        text[index] = character;
    }
    return text;
}

struct WindowCase {
    const char* name;
    std::string text;
    int32_t index;
    float offset;
};

TEST_F(ScrollerDrawTest, DrawsACubeForEachCharacterOfTheWindowAndNothingForSpaces) {
    const std::vector<WindowCase> cases = {
        {"64 characters from the start", std::string(100, 'a'), 0, 0.0f},
        {"mid-text window", std::string(100, 'b'), 20, 45.0f},
        {"stops at the end of the text", std::string(100, 'a'), 50, 110.0f},
        {"spaces and a character without a glyph",
         textWith(40, {{3, 'a'}, {4, 'a'}, {9, 'b'}, {20, '?'}, {33, 'a'}}), 0, 1.0f},
        {"only spaces", std::string(80, ' '), 0, 0.0f},
    };
    for (const WindowCase& windowCase : cases) {
        support::beginFrame();
        viewWholeLine();
        Scroller scroller;
        scroller.scrollText = windowCase.text.c_str();
        scroller.scrollIndex = windowCase.index;
        scroller.scrollOffset = windowCase.offset;
        scroller.draw();
        // Every slot of the view: the window's characters but spaces are lit.
        for (int32_t j = 0; j < int32_t(windowCase.text.size()) + 2; ++j) {
            const float x = characterX(j, windowCase.offset);
            if (x < -44.0f || x > 104.0f) {
                continue;
            }
            const bool inWindow = j >= windowCase.index && j < windowCase.index + SCROLL_WINDOW &&
                                  j < int32_t(windowCase.text.size());
            const bool drawn = inWindow && windowCase.text[size_t(j)] != ' ';
            EXPECT_EQ(isLit(pixelAt(x)), drawn) << windowCase.name << ", character " << j;
        }
    }
}

TEST_F(ScrollerDrawTest, GlyphLiesOnTheFaceTowardsTheViewerOverItsCube) {
    // With the fixed view only characters 14..22 are on screen; character 18
    // has turned 360 degrees, so its first glyph face looks straight at us.
    const std::string text = textWith(30, {{18, 'a'}, {20, '?'}});
    Scroller scroller;
    scroller.scrollText = text.c_str();
    scroller.draw();

    const auto glyph = pixelAt(characterX(18, 0.0f));
    EXPECT_GE(glyph[0], 250);
    EXPECT_GE(glyph[1], 250);
    EXPECT_GE(glyph[2], 250);
    // The glyph's square is 1.6 on a face 2 wide: the face's rim shows the cube.
    const auto rim = pixelAt(characterX(18, 0.0f), 0.9f);
    EXPECT_TRUE(isLit(rim));
    EXPECT_LT(rim[0], 240);
    // A character the font lacks is a bare cube.
    const auto bare = pixelAt(characterX(20, 0.0f));
    EXPECT_TRUE(isLit(bare));
    EXPECT_LT(bare[0], 240);
    // The space between them is empty.
    EXPECT_FALSE(isLit(pixelAt(characterX(19, 0.0f))));
}

TEST_F(ScrollerDrawTest, LeavesTheModelviewMatrixAndResetsTheFontLook) {
    Scroller scroller;
    scroller.scrollIndex = 60;
    scroller.scrollOffset = 131.0f;
    scroller.scrollerCamera = {1.5f, -3.0f, 25.0f, 10.0f};
    scroller.letterPulse.value = 3.0f;
    scroller.pitchSpin.angle = 30.0f;
    scroller.flipSpin.angle = 45.0f;
    scroller.yawSpin.angle = 60.0f;
    scroller.rollSpin.angle = 90.0f;
    scroller.letterWireframe = true;
    font.red = 0.1f;
    font.green = 0.2f;
    font.blue = 0.3f;
    font.slant = 0.5f;
    font.highlight = 1.0f;

    EXPECT_TRUE(support::keepsModelview([&] { scroller.draw(); }));
    const std::vector<uint8_t> picture = support::readFramebuffer();
    EXPECT_TRUE(std::any_of(picture.begin(), picture.end(), [](uint8_t c) { return c > LIT; }))
        << "the moved line should still be on screen";
    EXPECT_EQ(font.red, 1.0f);
    EXPECT_EQ(font.green, 1.0f);
    EXPECT_EQ(font.blue, 1.0f);
    EXPECT_EQ(font.slant, 0.0f);
    EXPECT_EQ(font.highlight, 0.0f);
}

} // namespace
