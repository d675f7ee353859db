// Each face of the textured cube primitive on real GL: the slot it binds and
// how its picture lies on it. Gradient pictures turn every pixel's colour into
// the texture coordinates it was drawn with, and their blue tells the slot.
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

using support::Point3;

// Blue of each slot's gradient; slot 0 has no picture, so a face with it
// shows the plain drawing colour, white here.
constexpr uint8_t SLOT_BLUE[TEXTURE_SLOTS] = {0, 40, 100, 160, 220};

// A face as the primitive's face table gives it: the corners with texture
// coordinates (0, 0), (1, 0) and (0, 1), so that the point at (s, t) is
// corner1 + s (corner2 - corner1) + t (corner4 - corner1), and its outward
// normal. `parameter` is the face's place among drawCube's six slot
// parameters (+Z, -Z, +Y, -Y, +X, -X).
struct Face {
    const char* name;
    Point3 corner1, corner2, corner4, normal;
    int parameter;
};

const Face FACES[] = {
    {"+Z", {-1, 1, 1}, {-1, -1, 1}, {1, 1, 1}, {0, 0, 1}, 0},
    {"-Z", {1, 1, -1}, {1, -1, -1}, {-1, 1, -1}, {0, 0, -1}, 1},
    {"+Y", {-1, 1, 1}, {1, 1, 1}, {-1, 1, -1}, {0, 1, 0}, 2},
    {"-Y", {-1, -1, -1}, {1, -1, -1}, {-1, -1, 1}, {0, -1, 0}, 3},
    {"-X", {-1, 1, -1}, {-1, -1, -1}, {-1, 1, 1}, {-1, 0, 0}, 5},
    {"+X", {1, 1, 1}, {1, -1, 1}, {1, 1, -1}, {1, 0, 0}, 4},
};

// Texture coordinates to look at: one on each side of both diagonals, so
// that each of the two triangles a quad is cut into is seen, whichever
// diagonal cuts it, and a turned or mirrored picture shows.
constexpr std::array<double, 2> SAMPLES[] = {{0.2, 0.3}, {0.7, 0.2}, {0.8, 0.65}, {0.3, 0.8}};

// Two turns of the cube that together show all six faces, three each.
struct Turn {
    const char* name;
    double flip; // an extra half turn about y first, showing the far faces
};
constexpr Turn TURNS[] = {{"near faces", 0.0}, {"far faces", 180.0}};

void turnInGl(const Turn& turn) {
    glRotatef(float(turn.flip), 0.0f, 1.0f, 0.0f);
    glRotatef(25.0f, 1.0f, 0.0f, 0.0f);
    glRotatef(-35.0f, 0.0f, 1.0f, 0.0f);
    glRotatef(10.0f, 0.0f, 0.0f, 1.0f);
}

support::Transform turnWorkedOut(const Turn& turn) {
    support::Transform frame = support::Transform::showView();
    frame.rotateY(turn.flip).rotateX(25.0).rotateY(-35.0).rotateZ(10.0);
    return frame;
}

Point3 at(const Face& face, double s, double t) {
    Point3 point{};
    for (size_t i = 0; i < 3; ++i) {
        point[i] = face.corner1[i] + s * (face.corner2[i] - face.corner1[i]) +
                   t * (face.corner4[i] - face.corner1[i]);
    }
    return point;
}

Point3 minus(const Point3& a, const Point3& b) {
    return {a[0] - b[0], a[1] - b[1], a[2] - b[2]};
}

struct SlotCase {
    const char* name;
    int slots[6]; // drawCube's order: +Z, -Z, +Y, -Y, +X, -X
};

void PrintTo(const SlotCase& c, std::ostream* out) {
    *out << c.name;
}

class CubeFacesTest : public ::testing::TestWithParam<SlotCase> {
protected:
    static void SetUpTestSuite() {
        support::openHeadlessGl();
        for (int slot = 1; slot < TEXTURE_SLOTS; ++slot) {
            support::loadGradientTexture(slot, SLOT_BLUE[slot]);
        }
    }
    void SetUp() override { support::openHeadlessGl(); }
};

TEST_P(CubeFacesTest, EachFaceShowsItsOwnSlotWithCornerOneAtTheOrigin) {
    const SlotCase& c = GetParam();
    bool seen[6] = {};
    for (const Turn& turn : TURNS) {
        SCOPED_TRACE(turn.name);
        support::beginFrame();
        glPushMatrix();
        turnInGl(turn);
        drawCube(false, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, c.slots[0], c.slots[1], c.slots[2],
                 c.slots[3], c.slots[4], c.slots[5], 3, false, 0.0f);
        glPopMatrix();
        const std::vector<uint8_t> picture = support::readFramebuffer();
        const support::Transform frame = turnWorkedOut(turn);
        for (const Face& face : FACES) {
            if (!support::facesTheEye(frame, face.normal, face.normal)) {
                continue;
            }
            seen[face.parameter] = true;
            const int slot = c.slots[face.parameter];
            const Point3 origin = frame.apply(face.corner1);
            const Point3 first = frame.applyToDirection(minus(face.corner2, face.corner1));
            const Point3 second = frame.applyToDirection(minus(face.corner4, face.corner1));
            for (const auto& sample : SAMPLES) {
                const auto window = support::toWindow(frame, at(face, sample[0], sample[1]));
                const int x = int(window[0]), y = int(window[1]);
                // The texture coordinates at the centre of the pixel read.
                const auto st =
                    support::planeCoordinates({x + 0.5, y + 0.5}, origin, first, second);
                const std::array<double, 3> expected =
                    slot == 0 ? std::array<double, 3>{255.0, 255.0, 255.0}
                              : std::array<double, 3>{std::min(255.0, 256.0 * st[0]),
                                                      std::min(255.0, 256.0 * st[1]),
                                                      double(SLOT_BLUE[slot])};
                const uint8_t* pixel = &picture[(size_t(y) * 1024 + size_t(x)) * 3];
                for (int i = 0; i < 3; ++i) {
                    EXPECT_NEAR(pixel[i], expected[size_t(i)], 3)
                        << face.name << " face at (" << sample[0] << ", " << sample[1]
                        << "), channel " << i;
                }
            }
        }
    }
    for (const Face& face : FACES) {
        EXPECT_TRUE(seen[face.parameter]) << "the turns never show the " << face.name << " face";
    }
}

// Each face's slot differs from every other face's in one of the cases, so a
// face given another face's slot shows in one of them; slot 0 (no picture)
// lies on a side face, with texturing on for the whole cube.
INSTANTIATE_TEST_SUITE_P(Slots, CubeFacesTest,
                         ::testing::Values(SlotCase{"FirstAssignment", {1, 2, 3, 4, 0, 1}},
                                           SlotCase{"SecondAssignment", {4, 0, 1, 2, 3, 2}}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
