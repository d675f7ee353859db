// The browser build's sphere map, held against GL's own sphere-map texture
// generation on Mesa's llvmpipe: the same s,t within rounding, read back
// through GL's feedback mode.
#include "platform/web/sphere_map.h"

#include "assets/assets.h"
#include "support/headless_gl.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <array>
#include <vector>

namespace {

constexpr float TOLERANCE = 1e-4f;

struct Case {
    const char* name;
    std::array<float, 3> translate;
    std::array<float, 4> rotate; // angle in degrees, axis
    std::array<float, 3> scale;
    std::array<float, 3> normal;
    std::array<float, 3> vertex;
    bool normalize;
};

// Sets the case's modelview on the show's projection; returns it as GL keeps it.
std::array<float, 16> setModelview(const Case& c) {
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glTranslatef(c.translate[0], c.translate[1], c.translate[2]);
    glRotatef(c.rotate[0], c.rotate[1], c.rotate[2], c.rotate[3]);
    glScalef(c.scale[0], c.scale[1], c.scale[2]);
    std::array<float, 16> modelview{};
    glGetFloatv(GL_MODELVIEW_MATRIX, modelview.data());
    return modelview;
}

// The s,t that GL generates for the case's vertex, from feedback mode.
SphereMapCoords glSphereMap(const Case& c) {
    glTexGeni(GL_S, GL_TEXTURE_GEN_MODE, GL_SPHERE_MAP);
    glTexGeni(GL_T, GL_TEXTURE_GEN_MODE, GL_SPHERE_MAP);
    glEnable(GL_TEXTURE_GEN_S);
    glEnable(GL_TEXTURE_GEN_T);
    glDisable(GL_LIGHTING);
    // GL generates coordinates only for a unit that textures.
    glEnable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, textureTable.names[1]);
    if (c.normalize) {
        glEnable(GL_NORMALIZE);
    } else {
        glDisable(GL_NORMALIZE);
    }
    std::vector<GLfloat> feedback(64);
    glFeedbackBuffer(GLsizei(feedback.size()), GL_3D_COLOR_TEXTURE, feedback.data());
    glRenderMode(GL_FEEDBACK);
    glBegin(GL_POINTS);
    glNormal3f(c.normal[0], c.normal[1], c.normal[2]);
    glVertex3f(c.vertex[0], c.vertex[1], c.vertex[2]);
    glEnd();
    const GLint values = glRenderMode(GL_RENDER);
    glDisable(GL_TEXTURE_GEN_S);
    glDisable(GL_TEXTURE_GEN_T);
    glDisable(GL_NORMALIZE);
    glDisable(GL_TEXTURE_2D);
    // Token, x, y, z, RGBA, then s, t, r, q.
    EXPECT_EQ(values, 12) << "the point must fall inside the view";
    EXPECT_EQ(feedback[0], GLfloat(GL_POINT_TOKEN));
    return {feedback[8], feedback[9]};
}

const Case CASES[] = {
    // Worked by hand: the eye looks down -z at a normal facing it, so the
    // reflection points back at the eye, r = (0, 0, 1): the disc's centre.
    {"normal facing the eye", {0, 0, -15}, {0, 0, 1, 0}, {1, 1, 1}, {0, 0, 1}, {0, 0, 0}, false},
    // Worked by hand: n = (0.6, 0, 0.8), u = (0, 0, -1): r = u + 1.6 n =
    // (0.96, 0, 0.28), m = 2 sqrt(0.96^2 + 1.28^2) = 3.2, s = 0.3 + 0.5.
    {"tilted normal", {0, 0, -10}, {0, 0, 1, 0}, {1, 1, 1}, {0.6f, 0, 0.8f}, {0, 0, 0}, false},
    {"turned object, off-centre vertex", {1.5f, -1, -12}, {35, 0.3f, 1, 0.2f}, {1, 1, 1},
     {0.2f, 0.7f, 0.68f}, {0.8f, 0.5f, -0.4f}, false},
    {"unnormalised normal, normalised", {-2, 1, -14}, {-50, 1, 0.5f, 0}, {1, 1, 1},
     {3, -1, 2}, {0.3f, -0.6f, 0.5f}, true},
    {"scaled object, normal left unnormalised", {0.5f, 0.5f, -11}, {70, 0, 1, 1},
     {2, 0.5f, 1.5f}, {0.3f, 0.4f, 0.87f}, {0.4f, 0.2f, 0.1f}, false},
    {"scaled object, normal normalised", {0.5f, 0.5f, -11}, {70, 0, 1, 1}, {2, 0.5f, 1.5f},
     {0.3f, 0.4f, 0.87f}, {0.4f, 0.2f, 0.1f}, true},
    {"mirrored object", {-0.5f, 1, -13}, {-25, 1, 1, 0}, {-1.5f, 1, 0.8f}, {0.5f, -0.2f, 0.8f},
     {0.2f, 0.3f, -0.2f}, false},
};

class SphereMap : public ::testing::Test {
protected:
    void SetUp() override {
        support::openHeadlessGl();
        support::loadSolidTexture(1, 200, 100, 50);
    }
};

TEST_F(SphereMap, HandWorkedCasesAsGlGivesThem) {
    setModelview(CASES[0]);
    const SphereMapCoords centre = glSphereMap(CASES[0]);
    EXPECT_NEAR(centre.s, 0.5f, TOLERANCE);
    EXPECT_NEAR(centre.t, 0.5f, TOLERANCE);
    setModelview(CASES[1]);
    const SphereMapCoords tilted = glSphereMap(CASES[1]);
    EXPECT_NEAR(tilted.s, 0.8f, TOLERANCE);
    EXPECT_NEAR(tilted.t, 0.5f, TOLERANCE);
}

TEST_F(SphereMap, MatchesGlsOwnTextureGeneration) {
    for (const Case& c : CASES) {
        SCOPED_TRACE(c.name);
        const std::array<float, 16> modelview = setModelview(c);
        const SphereMapCoords expected = glSphereMap(c);
        const SphereMapCoords actual =
            sphereMapCoords(modelview.data(), c.normal.data(), c.vertex.data(), c.normalize);
        EXPECT_NEAR(actual.s, expected.s, TOLERANCE);
        EXPECT_NEAR(actual.t, expected.t, TOLERANCE);
    }
}

} // namespace
