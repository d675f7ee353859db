// The textured cube primitive on real GL: the state it leaves with and without
// its shell, the winding of its faces, the edges line mode draws, the top-face
// slot deciding texturing, and the colour and depth writes of the shell.
#include "assets/assets.h"
#include "scene/scene.h"

#include "support/headless_gl.h"
#include "support/view_math.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>
#include <vector>

namespace {

constexpr int WHITE_SLOT = 1;
constexpr int GREEN_SLOT = 2;
constexpr int ENV_SLOT = 3; // white, so the shell shows its own colour

class CubeTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        support::openHeadlessGl();
        support::loadSolidTexture(WHITE_SLOT, 255, 255, 255);
        support::loadSolidTexture(GREEN_SLOT, 0, 255, 0);
        support::loadSolidTexture(ENV_SLOT, 255, 255, 255);
    }

    void SetUp() override {
        support::openHeadlessGl();
        glDepthFunc(GL_LESS);
        glDepthMask(GL_TRUE);
        glDisable(GL_BLEND);
        glDisable(GL_TEXTURE_2D);
        glDisable(GL_TEXTURE_GEN_S);
        glDisable(GL_TEXTURE_GEN_T);
    }

    // An untextured cube without shell, the six faces in one colour.
    static void drawPlainCube(bool lineMode, float alpha, float halfSize = 1.0f) {
        drawCube(lineMode, 1.0f, 1.0f, 1.0f, alpha, halfSize, 0, 0, 0, 0, 0, 0, ENV_SLOT, false,
                 0.0f);
    }
};

int brightness(const std::array<uint8_t, 4>& pixel) {
    return std::max({pixel[0], pixel[1], pixel[2]});
}

std::array<uint8_t, 4> pixelAt(double x, double y, double z) {
    const auto at = support::project(x, y, z);
    return support::readPixel(int(at[0]), int(at[1]));
}

struct StateCase {
    const char* name;
    bool overlay;
    int slotPosY;
    bool texturing;
    int boundSlot;
    float colour[4];
};

class CubeStateTest : public CubeTest, public ::testing::WithParamInterface<StateCase> {};

TEST_P(CubeStateTest, LeavesTheStateItPromises) {
    const StateCase& c = GetParam();
    // The opposite of what drawCube should leave, where it sets something.
    glEnable(GL_LIGHTING);
    glDepthFunc(GL_NOTEQUAL);
    glDepthMask(GL_FALSE);
    glBlendFunc(GL_ONE, GL_ZERO);
    if (c.texturing) {
        glDisable(GL_TEXTURE_2D);
    } else {
        glEnable(GL_TEXTURE_2D);
    }
    drawCube(false, 0.25f, 0.5f, 0.75f, 0.625f, 1.0f, WHITE_SLOT, WHITE_SLOT, c.slotPosY,
             WHITE_SLOT, GREEN_SLOT, WHITE_SLOT, ENV_SLOT, c.overlay, 0.15f);

    EXPECT_FALSE(glIsEnabled(GL_LIGHTING));
    EXPECT_EQ(glIsEnabled(GL_TEXTURE_2D), c.texturing);
    GLint bound = -1;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    EXPECT_EQ(GLuint(bound), textureTable.names[c.boundSlot]);
    EXPECT_FALSE(glIsEnabled(GL_TEXTURE_GEN_S));
    EXPECT_FALSE(glIsEnabled(GL_TEXTURE_GEN_T));
    GLint source = 0, destination = 0, depthFunction = 0;
    GLboolean depthMask = GL_FALSE;
    glGetIntegerv(GL_BLEND_SRC, &source);
    glGetIntegerv(GL_BLEND_DST, &destination);
    glGetIntegerv(GL_DEPTH_FUNC, &depthFunction);
    glGetBooleanv(GL_DEPTH_WRITEMASK, &depthMask);
    EXPECT_EQ(source, GL_SRC_ALPHA);
    float colour[4] = {};
    glGetFloatv(GL_CURRENT_COLOR, colour);
    for (int i = 0; i < 4; ++i) {
        EXPECT_FLOAT_EQ(colour[i], c.colour[i]) << i;
    }
    if (c.overlay) {
        EXPECT_FALSE(glIsEnabled(GL_BLEND));
        EXPECT_EQ(destination, GL_ONE);
        EXPECT_EQ(depthFunction, GL_LEQUAL);
        EXPECT_TRUE(depthMask);
        GLint modes[2] = {};
        glGetTexGeniv(GL_S, GL_TEXTURE_GEN_MODE, &modes[0]);
        glGetTexGeniv(GL_T, GL_TEXTURE_GEN_MODE, &modes[1]);
        EXPECT_EQ(modes[0], GL_SPHERE_MAP);
        EXPECT_EQ(modes[1], GL_SPHERE_MAP);
    } else {
        EXPECT_TRUE(glIsEnabled(GL_BLEND));
        EXPECT_EQ(destination, GL_ONE_MINUS_SRC_ALPHA);
        // Depth state untouched.
        EXPECT_EQ(depthFunction, GL_NOTEQUAL);
        EXPECT_FALSE(depthMask);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Passes, CubeStateTest,
    ::testing::Values(
        StateCase{"ShellTextured", true, WHITE_SLOT, true, ENV_SLOT, {1.0f, 1.0f, 1.0f, 0.5f}},
        StateCase{"ShellUntextured", true, 0, true, ENV_SLOT, {0.0f, 0.0f, 1.0f, 0.5f}},
        // Without the shell the +X face, drawn last, keeps its texture bound.
        StateCase{
            "MainPassTextured", false, WHITE_SLOT, true, GREEN_SLOT, {0.25f, 0.5f, 0.75f, 0.625f}},
        StateCase{"MainPassUntextured", false, 0, false, GREEN_SLOT, {0.25f, 0.5f, 0.75f, 0.625f}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(CubeTest, EveryFaceIsDrawnOnlyFromOutside) {
    struct Turn {
        const char* face;
        float degrees;
        float x, y, z;
    };
    const Turn turns[] = {{"+Z", 0.0f, 0.0f, 1.0f, 0.0f},  {"-Z", 180.0f, 0.0f, 1.0f, 0.0f},
                          {"+Y", 90.0f, 1.0f, 0.0f, 0.0f}, {"-Y", -90.0f, 1.0f, 0.0f, 0.0f},
                          {"-X", 90.0f, 0.0f, 1.0f, 0.0f}, {"+X", -90.0f, 0.0f, 1.0f, 0.0f}};
    // Without the depth test a face seen from inside would add a second layer.
    glDisable(GL_DEPTH_TEST);
    for (const Turn& turn : turns) {
        SCOPED_TRACE(turn.face);
        support::beginFrame();
        glDisable(GL_DEPTH_TEST);
        glPushMatrix();
        glRotatef(turn.degrees, turn.x, turn.y, turn.z);
        drawPlainCube(false, 0.5f);
        glPopMatrix();
        const auto centre = support::project(0.0, 0.0, 0.0);
        EXPECT_NEAR(brightness(support::readPixel(int(centre[0]), int(centre[1]))), 128, 2);
    }
}

TEST_F(CubeTest, HalfSizeSetsTheExtent) {
    for (float halfSize : {1.0f, 0.5f, 2.0f}) {
        SCOPED_TRACE(halfSize);
        support::beginFrame();
        drawPlainCube(false, 1.0f, halfSize);
        const double inside = 0.95 * halfSize;
        const double outside = 1.05 * halfSize;
        EXPECT_EQ(brightness(pixelAt(inside, inside, halfSize)), 255);
        EXPECT_EQ(brightness(pixelAt(-inside, -inside, halfSize)), 255);
        EXPECT_EQ(brightness(pixelAt(outside, 0.0, halfSize)), 0);
        EXPECT_EQ(brightness(pixelAt(0.0, -outside, halfSize)), 0);
    }
}

TEST_F(CubeTest, LineModeDrawsNoEdgeParallelToZ) {
    support::beginFrame();
    glPushMatrix();
    glRotatef(35.0f, 0.0f, 1.0f, 0.0f);
    glRotatef(25.0f, 1.0f, 0.0f, 0.0f);
    drawPlainCube(true, 1.0f);
    glPopMatrix();
    support::Transform frame = support::Transform::showView();
    frame.rotateY(35.0).rotateX(25.0);
    EXPECT_TRUE(support::showsEdgesButNoneAlongZ(support::readFramebuffer(), frame, 1.0));
}

TEST_F(CubeTest, TexturingFollowsTheTopFaceSlotAlone) {
    struct Case {
        int slotPosY;
        std::array<int, 3> frontColour; // the +Z face carries the green texture
    };
    for (const Case& c : {Case{0, {255, 255, 255}}, Case{WHITE_SLOT, {0, 255, 0}}}) {
        SCOPED_TRACE(c.slotPosY);
        support::beginFrame();
        drawCube(false, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, GREEN_SLOT, WHITE_SLOT, c.slotPosY,
                 WHITE_SLOT, WHITE_SLOT, WHITE_SLOT, ENV_SLOT, false, 0.0f);
        const auto pixel = pixelAt(0.0, 0.0, 1.0);
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(pixel[i], c.frontColour[i]) << i;
        }
    }
}

TEST_F(CubeTest, ShellIsBlueForUntexturedCubesAndWhiteForTexturedOnes) {
    struct Case {
        int slots;
        std::array<int, 3> shellColour;
    };
    for (const Case& c : {Case{0, {0, 0, 128}}, Case{WHITE_SLOT, {128, 128, 128}}}) {
        SCOPED_TRACE(c.slots);
        support::beginFrame();
        // A fully transparent main pass, so only the additive shell shows.
        drawCube(false, 1.0f, 1.0f, 1.0f, 0.0f, 1.0f, c.slots, c.slots, c.slots, c.slots, c.slots,
                 c.slots, ENV_SLOT, true, 0.15f);
        const std::array<double, 3> points[] = {{0.0, 0.0, 1.15}, {1.1, 0.0, 1.15}};
        for (const auto& p : points) {
            const auto pixel = pixelAt(p[0], p[1], p[2]);
            for (int i = 0; i < 3; ++i) {
                EXPECT_NEAR(pixel[i], c.shellColour[i], 1) << i;
            }
        }
        // The shell reaches to 1.15 and no further.
        EXPECT_EQ(brightness(pixelAt(1.2, 0.0, 1.15)), 0);
    }
}

TEST_F(CubeTest, ShellAddsToWhatIsBehindItAndKeepsTheDepthOfTheCube) {
    support::beginFrame();
    // An opaque red cube and its blue shell, added to the red.
    drawCube(false, 1.0f, 0.0f, 0.0f, 1.0f, 1.0f, 0, 0, 0, 0, 0, 0, ENV_SLOT, true, 0.15f);
    const std::array<int, 3> shellOverCube = {255, 0, 128};
    // Then green squares over the front face: one between the face and the
    // shell, one just behind the face.
    glDisable(GL_TEXTURE_2D);
    glDisable(GL_BLEND);
    glDepthFunc(GL_LESS);
    glColor3f(0.0f, 1.0f, 0.0f);
    const double depths[2] = {1.07, 0.9};
    const double lefts[2] = {-0.8, 0.1};
    for (int i = 0; i < 2; ++i) {
        const float x = float(lefts[i]), z = float(depths[i]);
        glBegin(GL_QUADS);
        glVertex3f(x, -0.5f, z);
        glVertex3f(x + 0.7f, -0.5f, z);
        glVertex3f(x + 0.7f, 0.5f, z);
        glVertex3f(x, 0.5f, z);
        glEnd();
    }
    const auto shellOnly = pixelAt(0.0, 0.8, 1.15);
    const auto between = pixelAt(lefts[0] + 0.35, 0.0, depths[0]);
    const auto behind = pixelAt(lefts[1] + 0.35, 0.0, depths[1]);
    // The shell wrote no depth, so the square inside it but in front of the
    // face is drawn; the face did, so the one behind it is not.
    const std::array<int, 3> green = {0, 255, 0};
    for (int i = 0; i < 3; ++i) {
        EXPECT_NEAR(shellOnly[i], shellOverCube[i], 1) << i;
        EXPECT_EQ(between[i], green[i]) << i;
        EXPECT_NEAR(behind[i], shellOverCube[i], 1) << i;
    }
}

} // namespace
