// The scene objects drawn on real GL: a cube row's chain of cubes at angle 0,
// its colour taken at each draw, and every object leaving the matrix stack as
// it found it.
#include "assets/assets.h"
#include "scene/scene_objects.h"

#include "support/headless_gl.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>
#include <vector>

namespace {

// Far enough away for the whole 128-unit row to fit in the view.
constexpr float ROW_X = -63.0f;
constexpr float ROW_Z = -200.0f;

class SceneDrawTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        support::openHeadlessGl();
        // Plain white pictures for the two face slots and the shell, so that
        // the cubes show the cube colour.
        for (int slot : {1, 2, 3}) {
            support::loadSolidTexture(slot, 255, 255, 255);
        }
    }

    void SetUp() override {
        support::openHeadlessGl();
        std::copy(cubeColour, cubeColour + 4, savedColour);
    }
    void TearDown() override { std::copy(savedColour, savedColour + 4, cubeColour); }

    static CubeRow rowAtAngleZero(float cubeCount) {
        CubeRow row;
        row.cubeCount = cubeCount;
        row.axisRates[0] = 3.77f;
        row.axisRates[1] = 1.56f;
        row.axisRates[2] = 5.1f;
        row.axisRates[3] = 2.73f;
        row.position[0] = ROW_X;
        row.position[1] = 0.0f;
        row.position[2] = ROW_Z;
        return row;
    }

private:
    float savedColour[4] = {};
};

int brightness(const std::array<uint8_t, 4>& pixel) {
    return std::max({pixel[0], pixel[1], pixel[2]});
}

// The pixel at the front face of the row's cube `index` (which may lie past
// either end of the row), or that far above it.
std::array<uint8_t, 4> cubePixel(int index, double above = 0.0) {
    const auto at = support::project(ROW_X + 2.0 * index, above, ROW_Z + 1.0);
    return support::readPixel(int(at[0]), int(at[1]));
}

struct RowCase {
    const char* name;
    float cubeCount;
    int cubes;
};

class RowTest : public SceneDrawTest, public ::testing::WithParamInterface<RowCase> {};

TEST_P(RowTest, AtAngleZeroIsAStraightLineOfTouchingCubesAlongPlusX) {
    support::beginFrame();
    CubeRow row = rowAtAngleZero(GetParam().cubeCount);
    row.draw();
    const int cubes = GetParam().cubes;
    for (int i = 0; i < cubes; ++i) {
        ASSERT_GT(brightness(cubePixel(i)), 100) << "cube " << i;
        // Where two cubes touch there is no gap.
        const auto seam = support::project(ROW_X + 2.0 * i + 1.0, 0.0, ROW_Z + 1.0);
        ASSERT_GT(brightness(support::readPixel(int(seam[0]), int(seam[1]))), 100) << i;
        ASSERT_EQ(brightness(cubePixel(i, 2.0)), 0) << "above cube " << i;
        ASSERT_EQ(brightness(cubePixel(i, -2.0)), 0) << "below cube " << i;
    }
    EXPECT_EQ(brightness(cubePixel(cubes)), 0);
    EXPECT_EQ(brightness(cubePixel(-1)), 0);
}

INSTANTIATE_TEST_SUITE_P(Counts, RowTest,
                         ::testing::Values(RowCase{"SixtyFour", 64.0f, 64},
                                           RowCase{"FractionRoundsUp", 2.5f, 3},
                                           RowCase{"One", 1.0f, 1}, RowCase{"Zero", 0.0f, 0},
                                           RowCase{"Negative", -3.0f, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SceneDrawTest, RowTakesTheCubeColourAtEachDraw) {
    CubeRow row = rowAtAngleZero(64.0f);
    // Opaque faces in the colour, plus the white shell at half strength.
    struct Case {
        float colour[4];
        std::array<int, 3> pixel;
    };
    const Case cases[] = {{{1.0f, 0.0f, 0.0f, 1.0f}, {255, 128, 128}},
                          {{0.0f, 0.0f, 1.0f, 1.0f}, {128, 128, 255}}};
    for (const Case& c : cases) {
        std::copy(c.colour, c.colour + 4, cubeColour);
        support::beginFrame();
        row.draw();
        const auto pixel = cubePixel(10);
        for (int i = 0; i < 3; ++i) {
            EXPECT_NEAR(pixel[i], c.pixel[i], 1) << i;
        }
    }
}

TEST_F(SceneDrawTest, EveryObjectLeavesTheMatrixStackAsItFoundIt) {
    createSceneObjects();
    for (int slot = 0; slot < SCENE_SLOTS; ++slot) {
        SCOPED_TRACE(slot);
        SceneObject& object = *sceneSlots[slot].object;
        object.altStyle = true;
        object.advance(3.0f);
        EXPECT_TRUE(support::keepsModelview([&] { object.draw(); }));
    }
    deleteSceneObjects();
}

} // namespace
