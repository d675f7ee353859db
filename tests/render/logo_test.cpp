// The logo object and its renderer on real GL: the light set through the
// object's translation, the state each pass leaves (lighting, colour material,
// the last normal), the lighting and texture mapping of the solid pass, and
// the additive shell.
#include "assets/assets.h"
#include "scene/scene_objects.h"

#include "support/bmp_writer.h"
#include "support/fixtures.h"
#include "support/headless_gl.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>
#include <vector>

namespace {

constexpr int PICTURE_SLOT = 2;
// Where the logo's origin sits for a position of (0, 0, 0): the camera's 15
// units plus the object's own 30.
constexpr float LOGO_DEPTH = -45.0f;
constexpr float LOGO_SCALE = 7.5f;

class LogoTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        support::openHeadlessGl();
        // Left half white, right half black: texture coordinate s < 0.5 is lit.
        std::vector<uint8_t> rgb;
        for (int y = 0; y < 8; ++y) {
            for (int x = 0; x < 8; ++x) {
                const uint8_t v = x < 4 ? 255 : 0;
                rgb.insert(rgb.end(), {v, v, v});
            }
        }
        support::TempDir dir;
        const std::string path = dir.file("halves.bmp");
        ASSERT_TRUE(writeBmp24(path, 8, 8, rgb));
        ASSERT_TRUE(loadTexture(PICTURE_SLOT, path.c_str()));
    }

    void SetUp() override {
        support::openHeadlessGl();
        glDepthFunc(GL_LESS);
        std::copy(cubeColour, cubeColour + 4, savedColour);
        logo.position[0] = 0.0f;
        logo.position[1] = 0.0f;
        logo.position[2] = 0.0f;
    }

    void TearDown() override {
        std::copy(savedColour, savedColour + 4, cubeColour);
        logoModel.triangles.clear();
        fattenedModel.triangles.clear();
    }

    // Fills a model store through the real loader from numbers in text.
    void fill(Model& model, const std::string& numbers) {
        const std::string path = dir.file("model.raw");
        support::writeFile(path, numbers);
        model.triangles.clear();
        ASSERT_TRUE(loadModel(model, path.c_str()));
    }

    void setColour(float red, float green, float blue, float alpha) {
        cubeColour[0] = red;
        cubeColour[1] = green;
        cubeColour[2] = blue;
        cubeColour[3] = alpha;
    }

    // Window position of a model point, for a logo at angle 0.
    std::array<double, 2> projectModelPoint(double x, double y, double z) const {
        glPushMatrix();
        glTranslatef(logo.position[0], logo.position[1], logo.position[2] + LOGO_DEPTH + 15.0f);
        glScalef(LOGO_SCALE, LOGO_SCALE, LOGO_SCALE);
        const auto at = support::project(x, y, z);
        glPopMatrix();
        return at;
    }

    std::array<uint8_t, 4> modelPixel(double x, double y, double z = 0.0) const {
        const auto at = projectModelPoint(x, y, z);
        return support::readPixel(int(at[0]), int(at[1]));
    }

    support::TempDir dir;
    LogoObject logo;

private:
    float savedColour[4] = {};
};

// One triangle facing the viewer, corners 1 and 2 along the bottom.
constexpr const char* FACING_TRIANGLE = "-1 -1 0  1 -1 0  1 1 0\n";

// A point of the facing triangle by barycentric weights of corners 1, 2, 3.
std::array<double, 2> facingPoint(double w1, double w2, double w3) {
    return {-w1 + w2 + w3, -w1 - w2 + w3};
}

struct PassCase {
    const char* name;
    int32_t textureChoice;
    bool altStyle;
    const char* shellLastCorner; // the fattened model's last corner
    float normal[3];             // the current normal the draw leaves
};

class LogoPassTest : public LogoTest, public ::testing::WithParamInterface<PassCase> {};

TEST_P(LogoPassTest, LeavesLightingColourMaterialAndItsLastNormal) {
    const PassCase& c = GetParam();
    // The last triangle of the logo has the face normal (0, 0, 4).
    fill(logoModel, std::string(FACING_TRIANGLE) + "0 0 0  2 0 0  0 2 0\n");
    fill(fattenedModel, std::string(FACING_TRIANGLE) + "0 0 1  1 0 1  " + c.shellLastCorner);
    logo.textureChoice = c.textureChoice;
    logo.altStyle = c.altStyle;
    // The opposite of what the logo should leave.
    glDisable(GL_LIGHTING);
    glDisable(GL_LIGHT0);
    glDisable(GL_COLOR_MATERIAL);
    glColorMaterial(GL_FRONT, GL_EMISSION);
    glDisable(GL_NORMALIZE);
    glEnable(GL_BLEND);
    glShadeModel(GL_FLAT);
    glNormal3f(9.0f, 9.0f, 9.0f);
    glBlendFunc(GL_ONE, GL_ZERO);

    logo.draw();

    EXPECT_TRUE(glIsEnabled(GL_LIGHTING));
    EXPECT_TRUE(glIsEnabled(GL_LIGHT0));
    EXPECT_TRUE(glIsEnabled(GL_COLOR_MATERIAL));
    EXPECT_TRUE(glIsEnabled(GL_NORMALIZE));
    EXPECT_TRUE(glIsEnabled(GL_CULL_FACE));
    EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
    EXPECT_FALSE(glIsEnabled(GL_BLEND));
    EXPECT_FALSE(glIsEnabled(GL_TEXTURE_GEN_S));
    EXPECT_FALSE(glIsEnabled(GL_TEXTURE_GEN_T));
    GLint face = 0, parameter = 0, shadeModel = 0, depthFunction = 0, source = 0, destination = 0;
    glGetIntegerv(GL_COLOR_MATERIAL_FACE, &face);
    glGetIntegerv(GL_COLOR_MATERIAL_PARAMETER, &parameter);
    glGetIntegerv(GL_SHADE_MODEL, &shadeModel);
    glGetIntegerv(GL_DEPTH_FUNC, &depthFunction);
    glGetIntegerv(GL_BLEND_SRC, &source);
    glGetIntegerv(GL_BLEND_DST, &destination);
    EXPECT_EQ(face, GL_FRONT_AND_BACK);
    EXPECT_EQ(parameter, GL_AMBIENT_AND_DIFFUSE);
    EXPECT_EQ(shadeModel, GL_SMOOTH);
    if (c.altStyle) {
        EXPECT_EQ(depthFunction, GL_LEQUAL);
        EXPECT_EQ(source, GL_SRC_ALPHA);
        EXPECT_EQ(destination, GL_ONE);
        GLboolean depthMask = GL_FALSE;
        glGetBooleanv(GL_DEPTH_WRITEMASK, &depthMask);
        EXPECT_TRUE(depthMask);
    } else {
        EXPECT_EQ(depthFunction, GL_LESS);
    }
    EXPECT_EQ(glIsEnabled(GL_TEXTURE_2D), c.textureChoice == PICTURE_SLOT);
    if (c.textureChoice == PICTURE_SLOT) {
        GLint bound = 0;
        glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
        EXPECT_EQ(GLuint(bound), textureTable.names[PICTURE_SLOT]);
    }
    float normal[3] = {};
    glGetFloatv(GL_CURRENT_NORMAL, normal);
    for (int i = 0; i < 3; ++i) {
        EXPECT_FLOAT_EQ(normal[i], c.normal[i]) << i;
    }
}

INSTANTIATE_TEST_SUITE_P(Passes, LogoPassTest,
                         ::testing::Values(
                             // Solid only: the face normal of the last triangle, as read.
                             PassCase{"Solid", 1, false, "0 1 1", {0.0f, 0.0f, 4.0f}},
                             PassCase{"SolidTextured", 2, false, "0 1 1", {0.0f, 0.0f, 4.0f}},
                             // With the shell: the last corner itself.
                             PassCase{"Shell", 1, true, "0.5 -0.25 2", {0.5f, -0.25f, 2.0f}},
                             PassCase{
                                 "ShellTextured", 2, true, "0.5 -0.25 2", {0.5f, -0.25f, 2.0f}},
                             PassCase{"ShellCornerAtOrigin", 1, true, "0 0 0", {0.0f, 0.0f, 0.0f}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(LogoTest, EmptyModelDrawsNothingButSetsTheLightThroughTheTranslation) {
    struct Case {
        float position[3];
        float angle;
    };
    // Turning must not move the light; the position must.
    const Case cases[] = {{{-6.0f, -6.0f, 0.0f}, 0.0f}, {{3.0f, -2.0f, 1.0f}, 37.0f}};
    const float rates[4] = {-0.02f, 0.29f, -1.44f, -0.93f};
    std::copy(rates, rates + 4, logo.axisRates);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.angle);
        support::beginFrame();
        const GLfloat stale[4] = {1.0f, 2.0f, 3.0f, 1.0f};
        for (GLenum parameter : {GL_POSITION, GL_DIFFUSE, GL_AMBIENT, GL_SPECULAR}) {
            glLightfv(GL_LIGHT0, parameter, stale);
        }
        glDisable(GL_COLOR_MATERIAL);
        std::copy(c.position, c.position + 3, logo.position);
        logo.angle = c.angle;
        logo.altStyle = true;
        logo.draw();

        const std::vector<uint8_t> picture = support::readPicture();
        EXPECT_TRUE(std::all_of(picture.begin(), picture.end(), [](uint8_t v) { return v == 0; }));
        EXPECT_TRUE(glIsEnabled(GL_COLOR_MATERIAL));

        // The light's position in eye space: (-35, 35, 0, w) moved by w times
        // the object's place in front of the eye.
        const float w = 0.00001f;
        const float eye[4] = {-35.0f + w * c.position[0], 35.0f + w * c.position[1],
                              w * (c.position[2] + LOGO_DEPTH), w};
        float position[4] = {};
        glGetLightfv(GL_LIGHT0, GL_POSITION, position);
        for (int i = 0; i < 4; ++i) {
            EXPECT_NEAR(position[i], eye[i], 4e-6f) << i;
        }
        const float expected[3][4] = {
            {0.5f, 0.5f, 1.0f, 1.0f}, {0.1f, 0.1f, 0.2f, 1.0f}, {1.0f, 1.0f, 1.0f, 1.0f}};
        const GLenum parameters[3] = {GL_DIFFUSE, GL_AMBIENT, GL_SPECULAR};
        for (int p = 0; p < 3; ++p) {
            float value[4] = {};
            glGetLightfv(GL_LIGHT0, parameters[p], value);
            for (int i = 0; i < 4; ++i) {
                EXPECT_FLOAT_EQ(value[i], expected[p][i]) << p << ", " << i;
            }
        }
    }
}

TEST_F(LogoTest, SolidLogoIsLitFromTheUpperLeftInTheCubeColour) {
    // Two triangles: the left one faces up and to the left (-1, 1, 1), towards
    // the light; the right one faces down and to the right (1, -1, 1).
    fill(logoModel, "-2 -0.5 0  -1.5 0 0  -2.5 0 -1\n"
                    "2 -0.5 0  2.5 0 0  1.5 0 1\n");
    setColour(1.0f, 0.0f, 0.0f, 0.25f);
    logo.draw();
    // The centroids.
    const auto towards = modelPixel(-2.0, -1.0 / 6.0, -1.0 / 3.0);
    const auto away = modelPixel(2.0, -1.0 / 6.0, 1.0 / 3.0);
    // Global and light ambient alone give 0.3 of the red; the diffuse adds
    // about 0.4 facing the light. Drawn opaque whatever the colour's alpha.
    EXPECT_NEAR(away[0], 77, 3);
    EXPECT_EQ(away[1], 0);
    EXPECT_EQ(away[2], 0);
    EXPECT_GT(towards[0], 170);
}

TEST_F(LogoTest, SolidPassMapsCornersOneAndTwoToTheBottomCorners) {
    struct Case {
        int32_t textureChoice;
        bool nearCorner2Lit;
    };
    fill(logoModel, FACING_TRIANGLE);
    setColour(1.0f, 1.0f, 1.0f, 1.0f);
    for (const Case& c : {Case{1, true}, Case{2, false}}) {
        SCOPED_TRACE(c.textureChoice);
        support::beginFrame();
        logo.textureChoice = c.textureChoice;
        logo.draw();
        // Near corner 1 the texture coordinate s is about 0.2, near corner 2
        // about 0.9: the left and right halves of the picture.
        const auto nearCorner1 = facingPoint(0.8, 0.1, 0.1);
        const auto nearCorner2 = facingPoint(0.1, 0.8, 0.1);
        const int lit1 = std::max({modelPixel(nearCorner1[0], nearCorner1[1])[0],
                                   modelPixel(nearCorner1[0], nearCorner1[1])[2]});
        const int lit2 = modelPixel(nearCorner2[0], nearCorner2[1])[2];
        EXPECT_GT(lit1, 50);
        if (c.nearCorner2Lit) {
            EXPECT_GT(lit2, 50);
        } else {
            EXPECT_EQ(lit2, 0);
        }
    }
}

TEST_F(LogoTest, ShellAddsAGlowAroundAndOverTheLogo) {
    fill(logoModel, FACING_TRIANGLE);
    // A larger copy just in front of the logo.
    fill(fattenedModel, "-1.5 -1.5 0.1  1.5 -1.5 0.1  1.5 1.5 0.1\n");
    setColour(1.0f, 0.0f, 0.0f, 0.5f);
    const auto overLogo = facingPoint(0.4, 0.3, 0.3);
    std::array<uint8_t, 4> pixels[2][2];
    for (bool shell : {false, true}) {
        support::beginFrame();
        logo.altStyle = shell;
        logo.draw();
        pixels[shell][0] = modelPixel(overLogo[0], overLogo[1]);
        pixels[shell][1] = modelPixel(1.4, -1.3, 0.1); // outside the logo, inside the shell
    }
    EXPECT_EQ(pixels[false][1][0], 0);
    EXPECT_GT(pixels[true][1][0], 0);
    EXPECT_GT(pixels[true][0][0], pixels[false][0][0]);
}

} // namespace
