// Font::drawText on real OpenGL: where the glyph squares land, what measuring
// leaves alone, the render state a drawing call leaves, the side a glyph shows
// from, and the highlight bar.
#include "assets/assets.h"
#include "support/headless_gl.h"
#include "text/text.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

namespace {

constexpr float SIZE = 0.8f;
constexpr int WIDTH = 1024;
// A pixel with a channel above this counts as lit (the picture is cleared black).
constexpr int LIT = 20;

struct GlState {
    bool lighting, blend, texture, cull, depth;
    GLint blendSrc, blendDst, boundTexture, frontFace;
    GLfloat colour[4];
    GLfloat modelview[16];
};

GlState readState() {
    GlState state{};
    state.lighting = glIsEnabled(GL_LIGHTING);
    state.blend = glIsEnabled(GL_BLEND);
    state.texture = glIsEnabled(GL_TEXTURE_2D);
    state.cull = glIsEnabled(GL_CULL_FACE);
    state.depth = glIsEnabled(GL_DEPTH_TEST);
    glGetIntegerv(GL_BLEND_SRC, &state.blendSrc);
    glGetIntegerv(GL_BLEND_DST, &state.blendDst);
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &state.boundTexture);
    glGetIntegerv(GL_FRONT_FACE, &state.frontFace);
    glGetFloatv(GL_CURRENT_COLOR, state.colour);
    glGetFloatv(GL_MODELVIEW_MATRIX, state.modelview);
    return state;
}

void setEnabled(GLenum capability, bool on) {
    if (on) {
        glEnable(capability);
    } else {
        glDisable(capability);
    }
}

// Every switch drawText touches set one way (all on) or the other, with a
// blend function, texture, colour and matrix of the caller's own.
void setCallerState(bool on) {
    for (GLenum capability : {GL_LIGHTING, GL_BLEND, GL_TEXTURE_2D, GL_CULL_FACE, GL_DEPTH_TEST}) {
        setEnabled(capability, on);
    }
    glBlendFunc(GL_ONE, GL_ZERO);
    glBindTexture(GL_TEXTURE_2D, 0);
    glColor4f(0.1f, 0.2f, 0.3f, 0.4f);
    glTranslatef(0.5f, -0.25f, 1.0f);
    glFrontFace(GL_CW);
}

std::array<uint8_t, 3> pictureAt(const std::vector<uint8_t>& picture, int x, int y) {
    const size_t at = (size_t(y) * WIDTH + size_t(x)) * 3;
    return {picture[at], picture[at + 1], picture[at + 2]};
}

// First and last lit pixel of the picture's row through the scene point.
std::pair<int, int> litSpanInRow(const std::vector<uint8_t>& picture, double sceneY) {
    const int row = int(std::lround(support::project(0.0, sceneY, 0.0)[1]));
    int first = -1, last = -1;
    for (int x = 0; x < WIDTH; ++x) {
        const auto pixel = pictureAt(picture, x, row);
        if (std::max({pixel[0], pixel[1], pixel[2]}) > LIT) {
            if (first < 0) {
                first = x;
            }
            last = x;
        }
    }
    return {first, last};
}

// The lit span must start and end where the edges project, to a pixel.
void expectSpan(std::pair<int, int> span, double left, double right, double y,
                const std::string& what) {
    // Seen from behind, the scene's left edge is the picture's right one.
    const double leftPixel =
        std::min(support::project(left, y, 0.0)[0], support::project(right, y, 0.0)[0]);
    const double rightPixel =
        std::max(support::project(left, y, 0.0)[0], support::project(right, y, 0.0)[0]);
    EXPECT_NEAR(span.first, leftPixel, 1.5) << what << ", left edge at y " << y;
    EXPECT_NEAR(span.second + 1, rightPixel, 1.5) << what << ", right edge at y " << y;
}

bool isBlack(const std::vector<uint8_t>& picture) {
    for (uint8_t channel : picture) {
        if (channel != 0) {
            return false;
        }
    }
    return true;
}

class GlyphTextTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        support::openHeadlessGl();
        support::loadSolidTexture(4, 255, 255, 255, 128); // glyphs show as plain squares
    }

    void SetUp() override {
        support::openHeadlessGl();
        font.scale = 1.0f;
        font.red = font.green = font.blue = 1.0f;
        font.slant = 0.0f;
        font.highlight = 0.0f;
        font.textureSlot = 4;
        // 'a' advances by its full square, 'h' by half of it; '?' has none.
        font.glyphs = {{'a', {0.0f, 0.0f, 1.0f, 1.0f, 1.0f}},
                       {'h', {0.0f, 0.0f, 1.0f, 1.0f, 0.5f}}};
    }

    void TearDown() override { font.glyphs.clear(); }

    void draw(const char* text, float x = 0.0f, float y = 0.0f, float alpha = 1.0f,
              bool depthTest = true) {
        font.drawText(text, x, y, 0.0f, SIZE, alpha, false, nullptr, depthTest);
    }
};

struct SquareCase {
    const char* name;
    float slant;
    float x, y;
};

TEST_F(GlyphTextTest, GlyphIsASquareOfTwiceTheSizeAroundThePenShearedBySlant) {
    const std::vector<SquareCase> cases = {
        {"upright at the origin", 0.0f, 0.0f, 0.0f},
        {"upright moved by the pen position", 0.0f, 2.0f, 1.0f},
        {"slant 0.4", 0.4f, 0.0f, 0.0f},
    };
    for (const SquareCase& square : cases) {
        support::beginFrame();
        font.slant = square.slant;
        draw("a", square.x, square.y);
        const std::vector<uint8_t> picture = support::readFramebuffer();
        const float h = square.slant / 2.0f;
        // Near the top edge the corners lie at h - s and h + s, near the
        // bottom at -s - h and s - h, and in between on the sheared sides.
        for (float local : {-0.78f, 0.0f, 0.78f}) {
            const float shift = h * local / SIZE;
            const double y = square.y + local;
            expectSpan(litSpanInRow(picture, y), square.x - SIZE + shift, square.x + SIZE + shift,
                       y, square.name);
        }
        // Nothing above or below the square.
        EXPECT_EQ(litSpanInRow(picture, square.y + SIZE + 0.05).first, -1) << square.name;
        EXPECT_EQ(litSpanInRow(picture, square.y - SIZE - 0.05).first, -1) << square.name;
    }
}

struct SampleCase {
    const char* text;
    float alpha;
    std::vector<std::pair<float, int>> samples; // scene x on the pen's line, red channel
};

TEST_F(GlyphTextTest, PenMovesByTwiceSizeTimesAdvanceAndSkipsUnknownCharacters) {
    const std::vector<SampleCase> cases = {
        {"aa", 1.0f, {{-0.4f, 255}, {1.2f, 255}, {2.2f, 255}, {2.6f, 0}}},
        {"a?a", 1.0f, {{-0.4f, 255}, {1.2f, 255}, {2.2f, 255}, {2.6f, 0}}},
        // Half an advance: the second square covers half the first, and the
        // additive blend (depth test off) shows the overlap twice as bright.
        {"ha", 0.5f, {{-0.4f, 128}, {0.4f, 255}, {1.2f, 128}, {1.8f, 0}}},
    };
    for (const SampleCase& sampleCase : cases) {
        support::beginFrame();
        draw(sampleCase.text, 0.0f, 0.0f, sampleCase.alpha, false);
        for (const auto& [x, red] : sampleCase.samples) {
            const auto at = support::project(x, 0.0, 0.0);
            const auto pixel = support::readPixel(int(at[0]), int(at[1]));
            EXPECT_NEAR(pixel[0], red, 2) << sampleCase.text << " at x " << x;
        }
    }
}

// The glyph's cell of the font picture lies upright on its square: the cell's
// left edge on the square's left, its top on the square's top. On a picture
// whose red follows the first texture coordinate and green the second, every
// point of the square shows which texel it took.
TEST_F(GlyphTextTest, GlyphCellLiesUprightOnItsSquare) {
    support::loadGradientTexture(2, 0);
    font.textureSlot = 2;
    font.glyphs = {{'g', {0.25f, 0.5f, 0.5f, 0.25f, 1.0f}}}; // u, v, width, height
    draw("g");
    for (float x : {-0.6f, 0.0f, 0.6f}) {
        for (float y : {-0.6f, 0.0f, 0.6f}) {
            const double s = 0.25 + 0.5 * (x + SIZE) / (2.0 * SIZE);
            const double t = 0.5 + 0.25 * (y + SIZE) / (2.0 * SIZE);
            const auto at = support::project(x, y, 0.0);
            const auto pixel = support::readPixel(int(at[0]), int(at[1]));
            EXPECT_NEAR(pixel[0], 256.0 * s, 3.0) << "red at " << x << ", " << y;
            EXPECT_NEAR(pixel[1], 256.0 * t, 3.0) << "green at " << x << ", " << y;
        }
    }
}

struct WidthCase {
    const char* text;
    float width;
};

TEST_F(GlyphTextTest, MeasuringChangesOnlyTheWindingAndGivesTheDrawnWidth) {
    const std::vector<WidthCase> cases = {
        {"a", -0.4f}, {"ah", 0.4f}, {"a?a", 1.2f}, {"", -2.0f}, {"?", -2.0f},
    };
    for (const WidthCase& widthCase : cases) {
        for (bool callerOn : {true, false}) {
            support::beginFrame();
            glPushMatrix();
            setCallerState(callerOn);
            const GlState before = readState();
            float measured = 99.0f;
            font.drawText(widthCase.text, 1.0f, 2.0f, 0.0f, SIZE, 1.0f, true, &measured, true);
            const GlState after = readState();
            const std::string what = std::string("\"") + widthCase.text + "\"" +
                                     (callerOn ? " with all on" : " with all off");
            EXPECT_TRUE(isBlack(support::readFramebuffer())) << what;
            EXPECT_EQ(after.frontFace, GL_CCW) << what;
            EXPECT_EQ(after.lighting, before.lighting) << what;
            EXPECT_EQ(after.blend, before.blend) << what;
            EXPECT_EQ(after.texture, before.texture) << what;
            EXPECT_EQ(after.cull, before.cull) << what;
            EXPECT_EQ(after.depth, before.depth) << what;
            EXPECT_EQ(after.blendSrc, before.blendSrc) << what;
            EXPECT_EQ(after.blendDst, before.blendDst) << what;
            EXPECT_EQ(after.boundTexture, before.boundTexture) << what;
            for (int i = 0; i < 4; ++i) {
                EXPECT_EQ(after.colour[i], before.colour[i]) << what;
            }
            for (int i = 0; i < 16; ++i) {
                EXPECT_EQ(after.modelview[i], before.modelview[i]) << what;
            }
            EXPECT_NEAR(measured, widthCase.width, 1e-5f) << what;

            float drawn = 99.0f;
            font.drawText(widthCase.text, 1.0f, 2.0f, 0.0f, SIZE, 1.0f, false, &drawn, true);
            EXPECT_EQ(drawn, measured) << what;
            glPopMatrix();
        }
    }
}

struct LeftStateCase {
    const char* text;
    bool depthTest;
    bool callerOn;
};

TEST_F(GlyphTextTest, DrawingLeavesTextureOnLightingAndBlendOffCullAndDepthOnCcw) {
    const std::vector<LeftStateCase> cases = {
        {"ah", true, false}, {"ah", false, true}, {"a", false, false},
        {"", true, true},    {"", false, false},
    };
    font.red = 0.25f;
    font.green = 0.5f;
    font.blue = 0.75f;
    for (const LeftStateCase& stateCase : cases) {
        support::beginFrame();
        glPushMatrix();
        setCallerState(stateCase.callerOn);
        const GlState before = readState();
        font.drawText(stateCase.text, 1.0f, 2.0f, 3.0f, SIZE, 0.6f, false, nullptr,
                      stateCase.depthTest);
        const GlState after = readState();
        const std::string what = std::string("\"") + stateCase.text + "\" depth test " +
                                 (stateCase.depthTest ? "on" : "off") + ", caller's all " +
                                 (stateCase.callerOn ? "on" : "off");
        EXPECT_TRUE(after.texture) << what;
        EXPECT_EQ(GLuint(after.boundTexture), textureTable.names[4]) << what;
        EXPECT_FALSE(after.lighting) << what;
        EXPECT_FALSE(after.blend) << what;
        EXPECT_EQ(after.blendSrc, GL_SRC_ALPHA) << what;
        EXPECT_EQ(after.blendDst, GL_ONE) << what;
        EXPECT_TRUE(after.cull) << what;
        EXPECT_TRUE(after.depth) << what;
        EXPECT_EQ(after.frontFace, GL_CCW) << what;
        for (int i = 0; i < 16; ++i) {
            EXPECT_EQ(after.modelview[i], before.modelview[i]) << what;
        }
        const bool drewAQuad = stateCase.text[0] != '\0';
        const float lastQuad[4] = {0.25f, 0.5f, 0.75f, 0.6f};
        for (int i = 0; i < 4; ++i) {
            EXPECT_EQ(after.colour[i], drewAQuad ? lastQuad[i] : before.colour[i]) << what;
        }
        glPopMatrix();
    }
}

TEST_F(GlyphTextTest, GlyphShowsOnlyFromItsPlusZSide) {
    const auto centre = support::project(0.0, 0.0, 0.0);
    draw("a");
    EXPECT_EQ(support::readPixel(int(centre[0]), int(centre[1]))[0], 255);

    support::beginFrame();
    glPushMatrix();
    glRotatef(180.0f, 0.0f, 1.0f, 0.0f);
    draw("a");
    glPopMatrix();
    EXPECT_TRUE(isBlack(support::readFramebuffer()));
}

// Writes depth only, for a square of side 4 at z in the current frame.
void drawDepthOnlySquare(float z) {
    glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
    glDisable(GL_CULL_FACE);
    glDisable(GL_TEXTURE_2D);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glBegin(GL_QUADS);
    glVertex3f(-2.0f, -2.0f, z);
    glVertex3f(2.0f, -2.0f, z);
    glVertex3f(2.0f, 2.0f, z);
    glVertex3f(-2.0f, 2.0f, z);
    glEnd();
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
}

TEST_F(GlyphTextTest, DepthTestArgumentDecidesWhetherNearerSurfacesHideTheGlyph) {
    const auto centre = support::project(0.0, 0.0, 0.0);
    for (bool depthTest : {true, false}) {
        support::beginFrame();
        drawDepthOnlySquare(1.0f);
        draw("a", 0.0f, 0.0f, 1.0f, depthTest);
        EXPECT_EQ(support::readPixel(int(centre[0]), int(centre[1]))[0], depthTest ? 0 : 255)
            << "depth test " << depthTest;
    }
}

TEST_F(GlyphTextTest, HighlightBarFacesAwayFromTheTextSide) {
    draw("a");
    const std::vector<uint8_t> plain = support::readFramebuffer();
    support::beginFrame();
    font.highlight = 1.0f;
    draw("a");
    EXPECT_EQ(support::readFramebuffer(), plain);
}

// Seen from behind, where the glyphs themselves are culled, the bar shows:
// the pen's width long, in light blue at half the glyphs' alpha, 0.02 off the
// glyphs' plane on their +z side.
TEST_F(GlyphTextTest, HighlightBarSpansTheTextAtHalfAlphaOffTheGlyphPlane) {
    font.highlight = 1.0f;
    for (float alpha : {1.0f, 0.5f}) {
        support::beginFrame();
        glPushMatrix();
        glRotatef(180.0f, 0.0f, 1.0f, 0.0f);
        draw("a", 0.0f, 0.0f, alpha);
        const std::vector<uint8_t> picture = support::readFramebuffer();
        expectSpan(litSpanInRow(picture, 0.0), -SIZE, SIZE, 0.0, "bar");
        const auto centre = support::project(0.0, 0.0, 0.0);
        const auto pixel = pictureAt(picture, int(centre[0]), int(centre[1]));
        const float barAlpha = alpha * 0.5f;
        EXPECT_NEAR(pixel[0], 0.6f * barAlpha * 255.0f, 1.5) << "alpha " << alpha;
        EXPECT_NEAR(pixel[1], 0.6f * barAlpha * 255.0f, 1.5) << "alpha " << alpha;
        EXPECT_NEAR(pixel[2], 1.0f * barAlpha * 255.0f, 1.5) << "alpha " << alpha;
        glPopMatrix();
    }

    struct Occluder {
        float z;
        bool barShows;
    };
    for (const Occluder occluder : {Occluder{0.01f, false}, Occluder{0.03f, true}}) {
        support::beginFrame();
        glPushMatrix();
        glRotatef(180.0f, 0.0f, 1.0f, 0.0f);
        drawDepthOnlySquare(occluder.z);
        draw("a", 0.0f, 0.0f, 1.0f, true);
        glPopMatrix();
        const auto centre = support::project(0.0, 0.0, 0.0);
        EXPECT_EQ(support::readPixel(int(centre[0]), int(centre[1]))[2] > LIT, occluder.barShows)
            << "depth-only square at z " << occluder.z;
    }
}

} // namespace
