// Where Scroller::draw puts a letter cube on real GL, against the chain of
// moves worked out here from the scroller's rule: the camera's yaw, then its
// roll, then the line's translation; the pulse towards +z; the roll of 20
// degrees per letter and 10 per unit scrolled; pitch about x, flip -2x about
// x, yaw 2x about y, roll about z. Also the wire-frame letters and the glyph
// on each of the four faces around the line.
#include "assets/assets.h"
#include "support/headless_gl.h"
#include "support/view_math.h"
#include "text/text.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

// A pixel with a channel above this counts as lit (the picture is cleared black).
constexpr int LIT = 20;
constexpr double PITCH = 2.2;
constexpr uint8_t LETTER_GREY = 204; // 0.8 of full

// One letter of a text of spaces, and the state the scroller draws it in.
struct LetterCase {
    const char* name;
    int32_t letter; // its index in the text
    int32_t scrollIndex;
    float scrollOffset;
    ScrollerCamera camera; // height, depth, yaw, roll
    float pulse;
    float pitch, flip, yaw, roll; // the four spinners' angles
};

void PrintTo(const LetterCase& c, std::ostream* out) {
    *out << c.name;
}

// The letter's frame by the scroller's rule, step by step.
support::Transform letterFrame(const LetterCase& c) {
    support::Transform frame = support::Transform::showView();
    frame.rotateY(c.camera.yaw).rotateZ(c.camera.roll);
    frame.translate(-40.0, c.camera.height, c.camera.depth);
    frame.translate(c.scrollIndex * PITCH - c.scrollOffset, 0.0, 0.0);
    frame.translate((c.letter - c.scrollIndex) * PITCH, 0.0, 0.0);
    frame.translate(0.0, 0.0, c.pulse);
    frame.rotateX(c.letter * 20.0 + c.scrollOffset * 10.0);
    frame.rotateX(c.pitch).rotateX(-2.0 * c.flip).rotateY(2.0 * c.yaw).rotateZ(c.roll);
    return frame;
}

class ScrollerTurnsTest : public ::testing::TestWithParam<LetterCase> {
protected:
    static void SetUpTestSuite() {
        support::openHeadlessGl();
        // A black shell adds nothing, so a letter cube shows as its own
        // outline; a white font picture makes each glyph a white square.
        support::loadSolidTexture(3, 0, 0, 0);
        support::loadSolidTexture(4, 255, 255, 255, 128);
    }

    void SetUp() override {
        support::openHeadlessGl();
        font.scale = 1.0f;
        font.textureSlot = 4;
        font.glyphs.clear(); // bare cubes, unless a test gives the letter a glyph
        letterColour[0] = letterColour[1] = letterColour[2] = 0.8f;
        letterColour[3] = 1.0f;
    }

    void TearDown() override { font.glyphs.clear(); }

    // Draws the case's letter, an 'a' among spaces.
    void draw(const LetterCase& c, bool wireframe = false) {
        text = std::string(size_t(c.letter) + 20, ' ');
        text[size_t(c.letter)] = 'a';
        Scroller scroller;
        scroller.scrollText = text.c_str();
        scroller.scrollIndex = c.scrollIndex;
        scroller.scrollOffset = c.scrollOffset;
        scroller.scrollerCamera = c.camera;
        scroller.letterPulse.value = c.pulse;
        scroller.pitchSpin.angle = c.pitch;
        scroller.flipSpin.angle = c.flip;
        scroller.yawSpin.angle = c.yaw;
        scroller.rollSpin.angle = c.roll;
        scroller.letterWireframe = wireframe;
        support::beginFrame();
        scroller.draw();
    }

private:
    std::string text;
};

TEST_P(ScrollerTurnsTest, LetterCubeLiesWhereTheChainOfMovesPutsIt) {
    const LetterCase& c = GetParam();
    draw(c);
    const support::Outline outline = support::outlineOf(support::cubeCorners(letterFrame(c), 1.0));
    EXPECT_TRUE(support::litExactlyInside(support::readFramebuffer(), {outline}, LIT));
}

// Letter 19 rests at a 20-degree roll (380 degrees), so no turn below sits
// on one of the cube's own symmetries; each spinner alone, then all at once
// for their order; the camera and the pulse with turned letters, so that the
// direction of each move shows.
INSTANTIATE_TEST_SUITE_P(
    Letters, ScrollerTurnsTest,
    ::testing::Values(
        LetterCase{"AtRest", 19, 0, 0.0f, {}, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f},
        LetterCase{"Scrolled", 20, 1, 1.7f, {}, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f},
        LetterCase{"PitchSpin", 19, 0, 0.0f, {}, 0.0f, 30.0f, 0.0f, 0.0f, 0.0f},
        LetterCase{"FlipSpin", 19, 0, 0.0f, {}, 0.0f, 0.0f, 16.0f, 0.0f, 0.0f},
        LetterCase{"YawSpin", 19, 0, 0.0f, {}, 0.0f, 0.0f, 0.0f, 15.0f, 0.0f},
        LetterCase{"RollSpin", 19, 0, 0.0f, {}, 0.0f, 0.0f, 0.0f, 0.0f, 35.0f},
        LetterCase{"AllSpins", 19, 0, 0.0f, {}, 0.0f, 30.0f, 16.0f, 15.0f, 35.0f},
        LetterCase{"Pulse", 19, 0, 0.0f, {}, 4.0f, 0.0f, 0.0f, 15.0f, 0.0f},
        LetterCase{
            "Camera", 19, 0, 0.0f, {2.0f, -3.0f, 20.0f, 12.0f}, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f},
        LetterCase{"Everything",
                   21,
                   2,
                   3.1f,
                   {-1.5f, 2.0f, -15.0f, 8.0f},
                   2.5f,
                   30.0f,
                   16.0f,
                   15.0f,
                   35.0f}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ScrollerTurnsTest, WireFrameLettersShowTheirEdges) {
    const LetterCase turned{"", 19, 0, 0.0f, {}, 0.0f, 0.0f, 0.0f, 15.0f, 35.0f};
    draw(turned, true);
    EXPECT_TRUE(
        support::showsEdgesButNoneAlongZ(support::readFramebuffer(), letterFrame(turned), 1.0));
}

TEST_F(ScrollerTurnsTest, EachOfTheFourFacesAroundTheLineCarriesTheGlyph) {
    // Glyph k lies on the face a quarter turn k about x from +z. Each letter
    // here has rolled (20 per index, 10 per unit scrolled) until that face
    // looks at the viewer: 360, 630, 540 and 450 degrees.
    struct FaceCase {
        int k;
        LetterCase letter;
    };
    const FaceCase cases[] = {
        {0, {"", 18, 0, 0.0f, {}, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f}},
        {1, {"", 25, 6, 13.0f, {}, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f}},
        {2, {"", 22, 5, 10.0f, {}, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f}},
        {3, {"", 20, 3, 5.0f, {}, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f}},
    };
    font.glyphs = {{'a', {0.0f, 0.0f, 1.0f, 1.0f, 1.0f}}};
    for (const FaceCase& c : cases) {
        SCOPED_TRACE(c.k);
        draw(c.letter);
        support::Transform face = letterFrame(c.letter);
        face.rotateX(c.k * 90.0);
        // The glyph's square (1.6 wide) is white; the face's rim beyond it
        // shows the grey cube.
        const auto centre = support::toWindow(face, {0.0, 0.0, 1.0});
        const auto rim = support::toWindow(face, {0.9, 0.0, 1.0});
        const auto glyph = support::readPixel(int(centre[0]), int(centre[1]));
        const auto cube = support::readPixel(int(rim[0]), int(rim[1]));
        for (int i = 0; i < 3; ++i) {
            EXPECT_GE(glyph[i], 250) << i;
            EXPECT_NEAR(cube[i], LETTER_GREY, 2) << i;
        }
    }
}

} // namespace
