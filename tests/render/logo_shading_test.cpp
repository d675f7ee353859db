// How the logo's pixels come out on real GL, worked out from the fixed-function
// lighting equation with the logo's light and material: the solid pass lit in
// the cube colour, its highlight (specular 0.64, shininess 64), the texture
// coordinates of its three corners, and the additive shell at the cube
// colour's alpha.
#include "assets/assets.h"
#include "scene/scene_objects.h"

#include "support/fixtures.h"
#include "support/headless_gl.h"
#include "support/view_math.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <sstream>
#include <string>

namespace {

using support::Point3;

constexpr int PICTURE_SLOT = 2;
constexpr uint8_t PICTURE_BLUE = 200;

// GL's default global ambient (0.2) plus the light's ambient (0.1, 0.1, 0.2):
// what an unlit side of the logo shows of the cube colour.
constexpr double AMBIENT_RED_GREEN = 0.2 + 0.1;
constexpr double AMBIENT_BLUE = 0.2 + 0.2;

// The logo's light sits at (-35, 35, 0) over w = 0.00001: its rays come in
// from the upper left, parallel to within a millionth.
Point3 unit(const Point3& v) {
    const double length = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
    return {v[0] / length, v[1] / length, v[2] / length};
}
double dot(const Point3& a, const Point3& b) {
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
}
Point3 cross(const Point3& a, const Point3& b) {
    return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}
const Point3 TO_LIGHT = unit({-1.0, 1.0, 0.0});
// With GL's default non-local viewer the eye direction is +z: the highlight
// is brightest where the normal is the half-way vector.
const Point3 HALF_WAY = unit({TO_LIGHT[0], TO_LIGHT[1], TO_LIGHT[2] + 1.0});

// Model text of one triangle centred on `centre` facing `normal`.
std::string triangleFacing(const Point3& centre, const Point3& normal, double radius) {
    const Point3 n = unit(normal);
    const Point3 u = unit(cross(n, {0.0, 0.0, 1.0}));
    const Point3 v = cross(n, u);
    std::ostringstream text;
    for (double degrees : {0.0, 120.0, 240.0}) {
        const double a = degrees * std::numbers::pi / 180.0;
        for (size_t i = 0; i < 3; ++i) {
            text << centre[i] + radius * (std::cos(a) * u[i] + std::sin(a) * v[i]) << ' ';
        }
    }
    return text.str() + "\n";
}

class LogoShadingTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        support::openHeadlessGl();
        support::loadGradientTexture(PICTURE_SLOT, PICTURE_BLUE);
    }

    void SetUp() override {
        support::openHeadlessGl();
        glDepthFunc(GL_LESS);
        std::copy(cubeColour, cubeColour + 4, savedColour);
        logo.position[0] = logo.position[1] = logo.position[2] = 0.0f;
    }

    void TearDown() override {
        std::copy(savedColour, savedColour + 4, cubeColour);
        logoModel.triangles.clear();
        fattenedModel.triangles.clear();
    }

    static void setColour(float red, float green, float blue, float alpha) {
        cubeColour[0] = red;
        cubeColour[1] = green;
        cubeColour[2] = blue;
        cubeColour[3] = alpha;
    }

    // The pixel at a model point of a logo at angle 0 and position 0: 45
    // units in front of the eye, model units 7.5 times enlarged.
    static std::array<uint8_t, 4> modelPixel(const Point3& point) {
        support::Transform frame = support::Transform::showView();
        frame.translate(0.0, 0.0, -30.0).scale(7.5);
        const auto at = support::toWindow(frame, point);
        return support::readPixel(int(at[0]), int(at[1]));
    }

    LogoObject logo;

private:
    float savedColour[4] = {};
};

// One triangle facing the viewer, corners 1 and 2 along the bottom.
constexpr const char* FACING_TRIANGLE = "-1 -1 0  1 -1 0  1 1 0\n";

// A point of the facing triangle by barycentric weights of corners 1, 2, 3.
Point3 facingPoint(double w1, double w2, double w3) {
    return {-w1 + w2 + w3, -w1 - w2 + w3, 0.0};
}

TEST_F(LogoShadingTest, SolidLogoIsLitFromTheUpperLeftInTheCubeColour) {
    // Two triangles: the left one faces up and to the left (-1, 1, 1), towards
    // the light; the right one faces down and to the right (1, -1, 1).
    support::fillModel(logoModel, "-2 -0.5 0  -1.5 0 0  -2.5 0 -1\n"
                                  "2 -0.5 0  2.5 0 0  1.5 0 1\n");
    setColour(1.0f, 0.0f, 0.0f, 0.25f);
    logo.draw();
    // The centroids.
    const auto towards = modelPixel({-2.0, -1.0 / 6.0, -1.0 / 3.0});
    const auto away = modelPixel({2.0, -1.0 / 6.0, 1.0 / 3.0});
    // Global and light ambient alone give 0.3 of the red; the diffuse adds
    // about 0.4 facing the light. Drawn opaque whatever the colour's alpha.
    EXPECT_NEAR(away[0], 255.0 * AMBIENT_RED_GREEN, 3);
    EXPECT_EQ(away[1], 0);
    EXPECT_EQ(away[2], 0);
    EXPECT_GT(towards[0], 170);
}

TEST_F(LogoShadingTest, HighlightHasSpecularPointSixFourAndShininessSixtyFour) {
    // A black logo shows its specular term alone: 0.64 (n.h)^64 of the light's
    // white. One triangle faces the half-way vector, one is turned from it
    // until n.h = 0.98, where the shininess decides the brightness.
    const double turn = std::acos(0.98);
    const Point3 aside = unit(cross(HALF_WAY, {0.0, 0.0, 1.0})); // at right angles to h and L
    const Point3 turned = {std::cos(turn) * HALF_WAY[0] + std::sin(turn) * aside[0],
                           std::cos(turn) * HALF_WAY[1] + std::sin(turn) * aside[1],
                           std::cos(turn) * HALF_WAY[2] + std::sin(turn) * aside[2]};
    ASSERT_GT(dot(turned, TO_LIGHT), 0.0); // lit, so its specular counts
    const Point3 left = {-1.5, 0.0, 0.0}, right = {1.5, 0.0, 0.0};
    support::fillModel(logoModel,
                       triangleFacing(left, HALF_WAY, 0.8) + triangleFacing(right, turned, 0.8));
    setColour(0.0f, 0.0f, 0.0f, 1.0f);
    logo.draw();
    const double full = 255.0 * 0.64;
    const double offPeak = 255.0 * 0.64 * std::pow(dot(turned, HALF_WAY), 64.0);
    for (const auto& [point, expected] : {std::pair{left, full}, std::pair{right, offPeak}}) {
        const auto pixel = modelPixel(point);
        for (int i = 0; i < 3; ++i) {
            EXPECT_NEAR(pixel[i], expected, 2) << "x " << point[0] << ", channel " << i;
        }
    }
}

TEST_F(LogoShadingTest, SolidPassGivesCornersOneTwoThreeTextureCoordinatesOriginRightAndTopRight) {
    // The facing triangle is lit by ambient light alone (its normal is at
    // right angles to the light and far from the half-way vector), so a pixel
    // is the ambient share of the texel: red 0.3 * 256 s, green 0.3 * 256 t.
    // At barycentric weights (w1, w2, w3), (s, t) = (w2 + w3, w3).
    struct Sample {
        const char* where;
        double w1, w2, w3;
    };
    const Sample samples[] = {{"near corner 1", 0.8, 0.1, 0.1},
                              {"near corner 2", 0.1, 0.8, 0.1},
                              {"near corner 3", 0.1, 0.1, 0.8},
                              {"middle", 0.4, 0.3, 0.3}};
    support::fillModel(logoModel, FACING_TRIANGLE);
    setColour(1.0f, 1.0f, 1.0f, 1.0f);
    for (int32_t textureChoice : {1, PICTURE_SLOT}) {
        support::beginFrame();
        logo.textureChoice = textureChoice;
        logo.draw();
        for (const Sample& sample : samples) {
            const double s = sample.w2 + sample.w3, t = sample.w3;
            // Texture choice 1 draws untextured: the ambient share of white.
            const std::array<double, 3> expected =
                textureChoice == PICTURE_SLOT
                    ? std::array<double, 3>{AMBIENT_RED_GREEN * 256.0 * s,
                                            AMBIENT_RED_GREEN * 256.0 * t,
                                            AMBIENT_BLUE * PICTURE_BLUE}
                    : std::array<double, 3>{255.0 * AMBIENT_RED_GREEN, 255.0 * AMBIENT_RED_GREEN,
                                            255.0 * AMBIENT_BLUE};
            const auto pixel = modelPixel(facingPoint(sample.w1, sample.w2, sample.w3));
            for (int i = 0; i < 3; ++i) {
                EXPECT_NEAR(pixel[i], expected[size_t(i)], 3)
                    << "texture choice " << textureChoice << ", " << sample.where << ", channel "
                    << i;
            }
        }
    }
}

TEST_F(LogoShadingTest, ShellAddsAGlowAroundAndOverTheLogo) {
    support::fillModel(logoModel, FACING_TRIANGLE);
    // A larger copy just in front of the logo.
    support::fillModel(fattenedModel, "-1.5 -1.5 0.1  1.5 -1.5 0.1  1.5 1.5 0.1\n");
    setColour(1.0f, 0.0f, 0.0f, 0.5f);
    const Point3 overLogo = facingPoint(0.4, 0.3, 0.3);
    std::array<uint8_t, 4> pixels[2][2];
    for (bool shell : {false, true}) {
        support::beginFrame();
        logo.altStyle = shell;
        logo.draw();
        pixels[shell][0] = modelPixel(overLogo);
        pixels[shell][1] = modelPixel({1.4, -1.3, 0.1}); // outside the logo, inside the shell
    }
    EXPECT_EQ(pixels[false][1][0], 0);
    EXPECT_GT(pixels[true][1][0], 0);
    EXPECT_GT(pixels[true][0][0], pixels[false][0][0]);
}

TEST_F(LogoShadingTest, ShellIsAddedAtTheCubeColoursAlpha) {
    // Every corner of this shell triangle lies down and to the right of the
    // model's origin, so its corner normals turn away from the light: only
    // the ambient share of the colour is lit, and the blend adds it times
    // the colour's alpha to the black behind.
    support::fillModel(fattenedModel, "0.5 -2 0  2 -2 0  2 -0.5 0\n");
    const float alpha = 0.4f;
    setColour(1.0f, 1.0f, 1.0f, alpha);
    logo.altStyle = true;
    logo.draw();
    const auto pixel = modelPixel({1.5, -1.5, 0.0});
    EXPECT_NEAR(pixel[0], 255.0 * AMBIENT_RED_GREEN * alpha, 2);
    EXPECT_NEAR(pixel[1], 255.0 * AMBIENT_RED_GREEN * alpha, 2);
    EXPECT_NEAR(pixel[2], 255.0 * AMBIENT_BLUE * alpha, 2);
}

} // namespace
