// A cube row turned away from angle 0, on real GL: every cube where the
// row's rule puts it (the four turns about y, x, y and z in that order, each
// times its own rate, compounding from cube to cube with the 2-unit step),
// and a row in its alternative style drawn as edges.
#include "assets/assets.h"
#include "scene/scene_objects.h"

#include "support/headless_gl.h"
#include "support/view_math.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

// A pixel with a channel above this counts as lit (the picture is cleared black).
constexpr int LIT = 20;

struct RowCase {
    const char* name;
    float rates[4]; // about y, x, y, z
    float angle;
    float cubeCount;
    float position[3];
};

void PrintTo(const RowCase& c, std::ostream* out) {
    *out << c.name;
}

class CubeRowTest : public ::testing::TestWithParam<RowCase> {
protected:
    void SetUp() override {
        support::openHeadlessGl();
        // White faces show the cube colour; a black shell adds nothing, so the
        // picture is the cubes' own outlines.
        support::loadSolidTexture(1, 255, 255, 255);
        support::loadSolidTexture(3, 0, 0, 0);
        std::copy(cubeColour, cubeColour + 4, savedColour);
        std::fill(cubeColour, cubeColour + 4, 1.0f);
    }
    void TearDown() override { std::copy(savedColour, savedColour + 4, cubeColour); }

    static CubeRow rowOf(const RowCase& c) {
        CubeRow row;
        std::copy(c.rates, c.rates + 4, row.axisRates);
        std::copy(c.position, c.position + 3, row.position);
        row.angle = c.angle;
        row.cubeCount = c.cubeCount;
        return row;
    }

private:
    float savedColour[4] = {};
};

// The frame of each cube by the row's rule: after the row's translation,
// each cube is turned by the four rotations from the frame of the one before
// it, and the next starts 2 units along the turned x axis.
std::vector<support::Transform> cubeFrames(const RowCase& c) {
    std::vector<support::Transform> frames;
    support::Transform frame = support::Transform::showView();
    frame.translate(c.position[0], c.position[1], c.position[2]);
    const double a = c.angle;
    for (int i = 0; i < c.cubeCount; ++i) {
        frame.rotateY(a * c.rates[0]).rotateX(a * c.rates[1]);
        frame.rotateY(a * c.rates[2]).rotateZ(a * c.rates[3]);
        frames.push_back(frame);
        frame.translate(2.0, 0.0, 0.0);
    }
    return frames;
}

TEST_P(CubeRowTest, EachCubeLiesWhereTheCompoundedTurnsPutIt) {
    support::beginFrame();
    CubeRow row = rowOf(GetParam());
    EXPECT_TRUE(support::keepsModelview([&] { row.draw(); }));
    std::vector<support::Outline> outlines;
    for (const support::Transform& frame : cubeFrames(GetParam())) {
        outlines.push_back(support::outlineOf(support::cubeCorners(frame, 1.0)));
    }
    EXPECT_TRUE(support::litExactlyInside(support::readFramebuffer(), outlines, LIT));
}

// Rates of the show's four rows (all four different, so each rotation's rate
// is told apart from the others) at angles where every turn is well away
// from 0 and from the cube's own symmetries.
INSTANTIATE_TEST_SUITE_P(
    Rows, CubeRowTest,
    ::testing::Values(RowCase{"ThreeCubesOfSlotTwoAt17Degrees",
                              {3.77f, 1.56f, 5.1f, 2.73f},
                              17.0f,
                              3.0f,
                              {-2.0f, -1.0f, -5.0f}},
                      RowCase{"FourCubesOfSlotFourAt40Degrees",
                              {0.37f, 3.06f, 1.4f, 0.33f},
                              40.0f,
                              4.0f,
                              {-4.0f, -1.0f, -5.0f}},
                      RowCase{"TwoCubesOfSlotFiveAt123Degrees",
                              {1.77f, 1.26f, 1.1f, 1.73f},
                              123.0f,
                              2.0f,
                              {-1.0f, 0.0f, 0.0f}},
                      // The whole row of 64 coils up, towards the viewer and up, within the view.
                      RowCase{"AllCubesOfSlotThreeAt123Degrees",
                              {2.77f, 0.56f, 3.1f, 1.73f},
                              123.0f,
                              64.0f,
                              {-0.5f, -5.0f, -5.0f}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(CubeRowTest, AlternativeStyleDrawsTheCubesAsEdges) {
    const RowCase turned{"", {0.37f, 3.06f, 1.4f, 0.33f}, 40.0f, 1.0f, {0.0f, 0.0f, 0.0f}};
    support::beginFrame();
    CubeRow row = rowOf(turned);
    row.altStyle = true;
    row.draw();
    EXPECT_TRUE(support::showsEdgesButNoneAlongZ(support::readFramebuffer(),
                                                 cubeFrames(turned).front(), 1.0));
}

TEST_F(CubeRowTest, EveryFaceTakesTheRowsTextureAndEveryCubeItsWhiteShell) {
    // Slot 1 black, slot 2 white: a face shows which of them the row gave it.
    support::loadSolidTexture(1, 0, 0, 0);
    support::loadSolidTexture(2, 255, 255, 255);
    // At angle 1 the rates are the turns themselves; the two turns together
    // show all six faces.
    const RowCase turns[] = {{"near faces", {0.0f, 25.0f, -35.0f, 10.0f}, 1.0f, 1.0f, {}},
                             {"far faces", {180.0f, 25.0f, -35.0f, 10.0f}, 1.0f, 1.0f, {}}};
    const support::Point3 normals[] = {{0, 0, 1},  {0, 0, -1}, {0, 1, 0},
                                       {0, -1, 0}, {1, 0, 0},  {-1, 0, 0}};
    int facesSeen = 0;
    for (int32_t textureChoice : {1, 2}) {
        for (const RowCase& turn : turns) {
            SCOPED_TRACE(turn.name);
            support::beginFrame();
            CubeRow row = rowOf(turn);
            row.textureChoice = textureChoice;
            row.draw();
            const support::Transform frame = cubeFrames(turn).front();
            for (const support::Point3& normal : normals) {
                if (!support::facesTheEye(frame, normal, normal)) {
                    continue;
                }
                ++facesSeen;
                const auto at = support::toWindow(frame, normal);
                const auto pixel = support::readPixel(int(at[0]), int(at[1]));
                EXPECT_EQ(pixel[0], textureChoice == 2 ? 255 : 0)
                    << "texture choice " << textureChoice << ", face " << normal[0] << ", "
                    << normal[1] << ", " << normal[2];
            }
        }
    }
    EXPECT_EQ(facesSeen, 12) << "each texture choice should see all six faces";

    // A white shell (the slot-3 picture times white at half strength) adds 128
    // out to 1.15 beyond each cube's centre, and nothing further.
    support::loadSolidTexture(3, 255, 255, 255);
    const RowCase straight{"", {}, 0.0f, 2.0f, {-2.0f, 0.0f, 0.0f}};
    support::beginFrame();
    CubeRow row = rowOf(straight);
    row.draw();
    for (const support::Transform& frame : cubeFrames(straight)) {
        const auto inside = support::toWindow(frame, {0.0, 1.12, 1.15});
        const auto outside = support::toWindow(frame, {0.0, 1.2, 1.15});
        EXPECT_NEAR(support::readPixel(int(inside[0]), int(inside[1]))[0], 128, 1);
        EXPECT_EQ(support::readPixel(int(outside[0]), int(outside[1]))[0], 0);
    }
}

} // namespace
