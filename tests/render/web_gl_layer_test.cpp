// The browser build's GL layer (held-back state, eye-space vertices, batches
// of primitives, sphere maps, colour material) over the desktop's own GL: the
// same scene drawn through it and straight gives the same picture, up to the
// rounding of vertices transformed on the CPU instead of in GL.
#include "render/web_gl_layer/scene.h"

#include "support/headless_gl.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <set>

namespace {

constexpr int WIDTH = 1024;
constexpr int HEIGHT = 768;
// Per channel: GL's and the CPU's rounding of a lit or blended colour.
constexpr int CHANNEL_TOLERANCE = 3;
// Pixels past it: edges a vertex rounded the other way moves by a pixel.
constexpr double EDGE_SHARE_LIMIT = 0.0005;

TEST(WebGlLayer, DrawsTheSceneAsGlDrawsIt) {
    support::openHeadlessGl(WIDTH, HEIGHT);
    // The layer first: it takes GL's state as it finds it at the start.
    layered::drawScene();
    const std::vector<uint8_t> throughLayer = support::readFramebuffer();
    direct::drawScene();
    const std::vector<uint8_t> straight = support::readFramebuffer();
    ASSERT_EQ(throughLayer.size(), straight.size());

    int differing = 0;
    std::set<int> colours;
    for (size_t i = 0; i < straight.size(); i += 3) {
        bool differs = false;
        for (size_t c = 0; c < 3; ++c) {
            differs |=
                std::abs(int(throughLayer[i + c]) - int(straight[i + c])) > CHANNEL_TOLERANCE;
        }
        differing += differs ? 1 : 0;
        colours.insert(straight[i] << 16 | straight[i + 1] << 8 | straight[i + 2]);
    }
    // The scene is all there: many colours, not one clear colour.
    EXPECT_GT(colours.size(), 50u);
    EXPECT_LE(double(differing) / (WIDTH * HEIGHT), EDGE_SHARE_LIMIT)
        << differing << " pixels differ";
}

} // namespace
