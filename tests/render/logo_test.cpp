// The logo object and its renderer on real GL: the light set through the
// object's translation, the state each pass leaves (lighting, colour material,
// the last normal), and where a turned logo lands: its four turns about y, x,
// y and z, the 7.5 enlargement and the extra 6.4 x angle turn about y.
#include "assets/assets.h"
#include "scene/scene_objects.h"

#include "support/fixtures.h"
#include "support/headless_gl.h"
#include "support/view_math.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <sstream>
#include <string>
#include <vector>

namespace {

using support::Point3;

constexpr int PICTURE_SLOT = 2;
// Where the logo's origin sits for a position of (0, 0, 0): the camera's 15
// units plus the object's own 30.
constexpr float LOGO_DEPTH = -45.0f;
// A pixel with a channel above this counts as lit (the picture is cleared black).
constexpr int LIT = 20;

class LogoTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        support::openHeadlessGl();
        support::loadSolidTexture(PICTURE_SLOT, 255, 255, 255);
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

    LogoObject logo;

private:
    float savedColour[4] = {};
};

// One triangle facing the viewer.
constexpr const char* FACING_TRIANGLE = "-1 -1 0  1 -1 0  1 1 0\n";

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
    support::fillModel(logoModel, std::string(FACING_TRIANGLE) + "0 0 0  2 0 0  0 2 0\n");
    support::fillModel(fattenedModel,
                       std::string(FACING_TRIANGLE) + "0 0 1  1 0 1  " + c.shellLastCorner);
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

        const std::vector<uint8_t> picture = support::readFramebuffer();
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

// An irregular tetrahedron away from the model's origin, so that every turn,
// the extra spin about y included, moves and reshapes its outline; its faces
// are wound counter-clockwise seen from outside, so the solid pass shows it
// whole from any side.
const Point3 TETRAHEDRON[4] = {
    {0.3, -0.5, 0.2}, {1.3, -0.2, 0.4}, {0.5, 0.8, 0.0}, {0.7, 0.1, 1.2}};

std::string tetrahedronModel() {
    std::ostringstream text;
    for (size_t away = 0; away < 4; ++away) {
        std::vector<Point3> face;
        for (size_t i = 0; i < 4; ++i) {
            if (i != away) {
                face.push_back(TETRAHEDRON[i]);
            }
        }
        Point3 e1{}, e2{}, out{};
        for (size_t i = 0; i < 3; ++i) {
            e1[i] = face[1][i] - face[0][i];
            e2[i] = face[2][i] - face[0][i];
            out[i] = face[0][i] - TETRAHEDRON[away][i];
        }
        const Point3 normal = {e1[1] * e2[2] - e1[2] * e2[1], e1[2] * e2[0] - e1[0] * e2[2],
                               e1[0] * e2[1] - e1[1] * e2[0]};
        if (normal[0] * out[0] + normal[1] * out[1] + normal[2] * out[2] < 0.0) {
            std::swap(face[1], face[2]);
        }
        for (const Point3& corner : face) {
            text << corner[0] << ' ' << corner[1] << ' ' << corner[2] << "  ";
        }
        text << '\n';
    }
    return text.str();
}

struct PoseCase {
    const char* name;
    float rates[4]; // about y, x, y, z
    float angle;
    float position[3];
};

void PrintTo(const PoseCase& c, std::ostream* out) {
    *out << c.name;
}

class LogoPoseTest : public LogoTest, public ::testing::WithParamInterface<PoseCase> {};

TEST_P(LogoPoseTest, TurnedLogoLiesWhereItsTurnsEnlargementAndSpinPutIt) {
    const PoseCase& c = GetParam();
    support::fillModel(logoModel, tetrahedronModel());
    std::fill(cubeColour, cubeColour + 4, 1.0f);
    std::copy(c.rates, c.rates + 4, logo.axisRates);
    std::copy(c.position, c.position + 3, logo.position);
    logo.angle = c.angle;
    logo.draw();

    // The logo's rule: 30 units further in, its position, the four turns,
    // 7.5 times enlarged, then 6.4 x angle about y.
    support::Transform frame = support::Transform::showView();
    frame.translate(0.0, 0.0, -30.0).translate(c.position[0], c.position[1], c.position[2]);
    const double a = c.angle;
    frame.rotateY(c.rates[0] * a).rotateX(c.rates[1] * a);
    frame.rotateY(c.rates[2] * a).rotateZ(c.rates[3] * a);
    frame.scale(7.5).rotateY(a * 6.4);
    std::vector<Point3> corners;
    for (const Point3& corner : TETRAHEDRON) {
        corners.push_back(frame.apply(corner));
    }
    EXPECT_TRUE(
        support::litExactlyInside(support::readFramebuffer(), {support::outlineOf(corners)}, LIT));
}

// The two logo objects' own rates, and rates that turn every axis well away
// from 0 (the show's first rate about y is too small to see at any angle
// here); positions off the line of sight, so an enlargement of the position
// shows too.
INSTANTIATE_TEST_SUITE_P(
    Poses, LogoPoseTest,
    ::testing::Values(
        PoseCase{
            "SlotZeroAt40Degrees", {-0.02f, 0.29f, -1.44f, -0.93f}, 40.0f, {-6.0f, -6.0f, 0.0f}},
        PoseCase{"SlotOneAt123Degrees", {0.01f, -0.79f, 0.64f, 1.33f}, 123.0f, {2.0f, -1.0f, 1.0f}},
        PoseCase{"EveryTurnAt17Degrees", {2.1f, -1.7f, 3.3f, 1.5f}, 17.0f, {1.0f, 2.0f, -3.0f}}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
