// The one rule that talks to OpenGL: the background tick hands its colour to
// the GL clear colour, red from the third draw and blue from the first, so the
// next frame's clear shows it.
#include "support/headless_gl.h"
#include "support/sequencer_fixture.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

namespace {

class BackgroundTick : public support::SequencerFixture {
protected:
    void SetUp() override {
        support::openHeadlessGl();
        SequencerFixture::SetUp();
    }
};

TEST_F(BackgroundTick, SetsTheGlClearColourFromItsThreeDrawsInReverse) {
    // Ticks 0 to 775 draw zeros; tick 776 takes 3 draws for the shown object's
    // place, 4 for the cube colour and 4 for the letter colour before its own
    // three: 12000, 13000 and 14000.
    script([](int) { return 0; });
    runUpTo(775);
    script([](int served) { return 1000 * (served + 1); });
    tick();

    GLfloat clear[4];
    glGetFloatv(GL_COLOR_CLEAR_VALUE, clear);
    const double unit = double(3.0518509e-05f);
    EXPECT_EQ(clear[0], float(14000 * unit));
    EXPECT_EQ(clear[1], float(13000 * unit));
    EXPECT_EQ(clear[2], float(12000 * unit));
    EXPECT_EQ(clear[3], 0.0f);

    glClear(GL_COLOR_BUFFER_BIT);
    const std::array<uint8_t, 4> pixel = support::readPixel(100, 100);
    EXPECT_NEAR(pixel[0], 14000.0 / 32767.0 * 255.0, 1.0);
    EXPECT_NEAR(pixel[1], 13000.0 / 32767.0 * 255.0, 1.0);
    EXPECT_NEAR(pixel[2], 12000.0 / 32767.0 * 255.0, 1.0);
}

} // namespace
