// Object to eye coordinates for the browser build's batched vertices: the
// positions through the modelview, the normals through the inverse transpose
// of its upper 3x3, worked out by hand for a turned, unevenly scaled object.
#include "platform/web/eye_space.h"

#include <gtest/gtest.h>

namespace {

constexpr float TOLERANCE = 1e-5f;

// Translate (1, 2, -10), turn 90 degrees about z, scale (2, 1, 0.5): the
// upper 3x3 is R S = [0 -1 0; 2 0 0; 0 0 0.5], column-major as GL keeps it.
constexpr float TURNED_SCALED[16] = {0, 2, 0, 0, -1, 0, 0, 0, 0, 0, 0.5f, 0, 1, 2, -10, 1};
constexpr float MOVED[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 3, -1, -5, 1};

void expectNear(const float* actual, std::initializer_list<float> expected) {
    int i = 0;
    for (float value : expected) {
        EXPECT_NEAR(actual[i], value, TOLERANCE) << "component " << i;
        ++i;
    }
}

TEST(EyeSpace, PositionsGoThroughTheModelview) {
    EyeSpace eyeSpace;
    eyeSpace.setModelview(TURNED_SCALED);
    // R S (3, 4, 2) = (-4, 6, 1), plus the translation.
    const float object[3] = {3, 4, 2};
    float eye[4];
    eyeSpace.position(object, eye);
    expectNear(eye, {-3, 8, -9, 1});
}

TEST(EyeSpace, NormalsGoThroughTheInverseTransposeAndAreNormalisedOnlyWhenAsked) {
    EyeSpace eyeSpace;
    eyeSpace.setModelview(TURNED_SCALED);
    // (R S)^-T = R S^-1 = [0 -1 0; 0.5 0 0; 0 0 2]: (4, 0, 0.75) -> (0, 2, 1.5),
    // of length 2.5.
    const float object[3] = {4, 0, 0.75f};
    float eye[3];
    eyeSpace.normal(object, false, eye);
    expectNear(eye, {0, 2, 1.5f});
    eyeSpace.normal(object, true, eye);
    expectNear(eye, {0, 0.8f, 0.6f});
}

TEST(EyeSpace, ANewModelviewReplacesTheNormalMatrix) {
    EyeSpace eyeSpace;
    eyeSpace.setModelview(TURNED_SCALED);
    eyeSpace.setModelview(TURNED_SCALED);
    eyeSpace.setModelview(MOVED);
    // A translation leaves normals as they are and moves points.
    const float normal[3] = {4, 0, 0.75f};
    float eyeNormal[3];
    eyeSpace.normal(normal, false, eyeNormal);
    expectNear(eyeNormal, {4, 0, 0.75f});
    const float point[3] = {1, 1, 1};
    float eyePoint[4];
    eyeSpace.position(point, eyePoint);
    expectNear(eyePoint, {4, 0, -4, 1});
}

} // namespace
