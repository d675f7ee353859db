// The black overlay on real OpenGL: it hides a lit picture completely at
// level 0, darkens it by the level in between, and is absent at level 1.
#include "music/music.h"

#include "support/headless_gl.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

namespace {

// A white picture, then the overlay at `level`, drawn with lighting and a
// shiny material current as a logo leaves them; the centre pixel.
std::array<uint8_t, 4> centreAfterOverlay(float level) {
    support::openHeadlessGl();
    glClearColor(1.0f, 1.0f, 1.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glEnable(GL_LIGHTING);
    glEnable(GL_LIGHT0);
    const float specular[] = {0.64f, 0.64f, 0.64f, 1.0f};
    glMaterialfv(GL_FRONT, GL_SPECULAR, specular);
    glMaterialf(GL_FRONT, GL_SHININESS, 64.0f);
    glColorMaterial(GL_FRONT_AND_BACK, GL_AMBIENT_AND_DIFFUSE);
    glEnable(GL_COLOR_MATERIAL);
    musicLevel = level;
    drawFadeOverlay();
    return support::readPixel(512, 384);
}

TEST(FadeOverlay, DarkensThePictureByTheMasterLevel) {
    struct Case {
        float level;
        int expected;
    };
    for (const Case& c : {Case{0.0f, 0}, Case{0.5f, 128}, Case{0.995f, 254}, Case{1.0f, 255}}) {
        const std::array<uint8_t, 4> pixel = centreAfterOverlay(c.level);
        for (int channel = 0; channel < 3; ++channel) {
            EXPECT_NEAR(pixel[channel], c.expected, 1) << "level " << c.level;
            // Only a level of exactly 1 leaves the picture untouched.
            EXPECT_EQ(pixel[channel] == 255, c.level == 1.0f) << "level " << c.level;
        }
    }
}

TEST(FadeOverlay, CoversEveryCornerAndRestoresDepthTestAndBlending) {
    centreAfterOverlay(0.0f);
    for (auto [x, y] : {std::pair{0, 0}, {1023, 0}, {0, 767}, {1023, 767}}) {
        EXPECT_EQ(support::readPixel(x, y)[0], 0) << x << "," << y;
    }
    EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
    EXPECT_FALSE(glIsEnabled(GL_BLEND));
}

} // namespace
