// The scroller's arithmetic without drawing: spins that end at their limit,
// the pulse's frame-rate-free decay, the index and its wrap, and the shape of
// the built-in text.
#include "text/text.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

struct SpinCase {
    const char* name;
    // A pointer to member lets one test body serve all four spinners, each taken from a Scroller
    // with its own kick and limit.
    Spinner Scroller::*spinner;
    int restingFrame; // the frame, at speed factor 1, on which the kicked spin is over
};

class SpinnerTest : public ::testing::TestWithParam<SpinCase> {};

TEST_P(SpinnerTest, KickedSpinTurnsUntilItsLimitThenRests) {
    // The spinner is copied out, since the temporary Scroller is gone at the end of this
    // statement.
    Spinner spinner = Scroller().*(GetParam().spinner);
    spinner.speed = spinner.kick;
    // These are the frames before the limit. The pitch spin turns 2.8 a frame: after frame 32 it
    // stands at 89.6, still below its limit, and the 33rd step, which would make 92.4, ends it.
    for (int frame = 1; frame < GetParam().restingFrame; ++frame) {
        spinner.step(1.0f);
        ASSERT_NEAR(spinner.angle, spinner.kick * float(frame), 1e-3f) << "frame " << frame;
        ASSERT_EQ(spinner.speed, spinner.kick) << "frame " << frame;
        ASSERT_LT(spinner.angle, spinner.limit);
    }
    spinner.step(1.0f);
    // At the limit the angle goes back to exactly 0 instead of stopping where it was, and the
    // speed with it, so the further step below changes nothing until the next kick.
    EXPECT_EQ(spinner.angle, 0.0f);
    EXPECT_EQ(spinner.speed, 0.0f);
    spinner.step(1.0f);
    EXPECT_EQ(spinner.angle, 0.0f);
}

// The last argument names each case after its SpinCase. GoogleTest wants such names unique and
// made of letters, digits and underscores only.
INSTANTIATE_TEST_SUITE_P(Spinners, SpinnerTest,
                         ::testing::Values(SpinCase{"Pitch", &Scroller::pitchSpin, 33},
                                           SpinCase{"Flip", &Scroller::flipSpin, 9},
                                           SpinCase{"Yaw", &Scroller::yawSpin, 65},
                                           SpinCase{"Roll", &Scroller::rollSpin, 65}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(SpinnerStepTest, KickWhileSpinningGoesOnFromTheCurrentAngle) {
    Spinner spinner = Scroller().pitchSpin;
    spinner.speed = spinner.kick;
    spinner.step(1.0f);
    spinner.speed = spinner.kick;
    // A second kick sets the speed again but leaves the angle: 2.8 from the first step, then 2.8 *
    // 2 = 5.6, makes 8.4, three kicks' worth.
    spinner.step(2.0f);
    EXPECT_NEAR(spinner.angle, 3.0f * spinner.kick, 1e-4f);
}

struct PulseCase {
    int frames;
    float speedFactor;
    float expected;
};

TEST(PulseTest, KickedPulseDecaysByThePowerOfTheSpeedFactor) {
    // The value is multiplied by 0.92 to the power of the speed factor: 5 * 0.92 = 4.6. One frame
    // at 2 and two at 1 both give 5 * 0.8464 = 4.232, and a factor of 0 leaves the 5 as it is.
    const std::vector<PulseCase> cases = {
        {1, 1.0f, 4.6f},      {1, 2.0f, 4.232f}, {2, 1.0f, 4.232f},
        {10, 1.0f, 2.17195f}, {1, 0.0f, 5.0f},
    };
    for (const PulseCase& pulseCase : cases) {
        Pulse pulse = Scroller().letterPulse;
        pulse.value = pulse.resetValue;
        for (int frame = 0; frame < pulseCase.frames; ++frame) {
            pulse.step(pulseCase.speedFactor);
        }
        EXPECT_NEAR(pulse.value, pulseCase.expected, 1e-4f)
            << pulseCase.frames << " frames at " << pulseCase.speedFactor;
    }
}

struct ScrollCase {
    const char* name;
    int32_t index;
    float offset;
    float speedFactor;
    int32_t expectedIndex;
    float expectedOffset;
};

TEST(ScrollerStepTest, IndexFollowsTheOffsetOneCharacterAtMost) {
    // A step adds 0.05 times the speed factor to the offset, then moves the index by one if the
    // offset is past 2.2 times the index. For index 5 that mark is 11: 10.95 stays, 11.03 moves.
    // For 681 it is 1498.2; past it the next index, 682, is the text's terminating zero, so index
    // and offset return to 0.
    const std::vector<ScrollCase> cases = {
        {"first frame moves to 1", 0, 0.0f, 1.0f, 1, 0.05f},
        {"stays while not past", 5, 10.9f, 1.0f, 5, 10.95f},
        {"moves once just past", 5, 10.98f, 1.0f, 6, 11.03f},
        {"moves one even far behind", 5, 100.0f, 3.0f, 6, 100.15f},
        {"last character stays", 681, 1498.0f, 1.0f, 681, 1498.05f},
        {"terminating zero wraps both", 681, 1498.2f, 1.0f, 0, 0.0f},
    };
    for (const ScrollCase& scrollCase : cases) {
        Scroller scroller;
        scroller.scrollIndex = scrollCase.index;
        scroller.scrollOffset = scrollCase.offset;
        scroller.step(scrollCase.speedFactor);
        EXPECT_EQ(scroller.scrollIndex, scrollCase.expectedIndex) << scrollCase.name;
        EXPECT_NEAR(scroller.scrollOffset, scrollCase.expectedOffset, 1e-3f) << scrollCase.name;
    }
}

TEST(ScrollerStepTest, WrapLeavesSpinsPulseCameraAndStyleRunning) {
    Scroller scroller;
    scroller.scrollIndex = 681;
    scroller.scrollOffset = 1498.2f;
    scroller.pitchSpin.speed = scroller.pitchSpin.kick;
    scroller.letterPulse.value = scroller.letterPulse.resetValue;
    // None of these values is 0, so a wrap that cleared the camera along with the index would show
    // in the checks below.
    scroller.scrollerCamera = {1.0f, -2.0f, 30.0f, 5.0f};
    scroller.letterWireframe = true;
    scroller.step(1.0f);
    // Without a wrap in this step the checks that follow would prove nothing, so the test ends
    // here if there was none.
    ASSERT_EQ(scroller.scrollIndex, 0);
    EXPECT_NEAR(scroller.pitchSpin.angle, 2.8f, 1e-5f);
    EXPECT_NEAR(scroller.letterPulse.value, 4.6f, 1e-5f);
    EXPECT_EQ(scroller.scrollerCamera.depth, -2.0f);
    EXPECT_EQ(scroller.scrollerCamera.yaw, 30.0f);
    EXPECT_TRUE(scroller.letterWireframe);
}

TEST(ScrollerStepTest, StepTurnsEachSpinByItsOwnSpeedAndDecaysThePulse) {
    Scroller scroller;
    // Four different speeds, so that a spinner stepped with another's speed gives a wrong angle.
    scroller.pitchSpin.speed = 1.0f;
    scroller.flipSpin.speed = 2.0f;
    scroller.yawSpin.speed = 3.0f;
    scroller.rollSpin.speed = 4.0f;
    scroller.letterPulse.value = 5.0f;
    scroller.step(1.5f);
    EXPECT_NEAR(scroller.pitchSpin.angle, 1.5f, 1e-5f);
    EXPECT_NEAR(scroller.flipSpin.angle, 3.0f, 1e-5f);
    EXPECT_NEAR(scroller.yawSpin.angle, 4.5f, 1e-5f);
    EXPECT_NEAR(scroller.rollSpin.angle, 6.0f, 1e-5f);
    EXPECT_NEAR(scroller.letterPulse.value, 4.41217f, 1e-4f); // 5 × 0.92^1.5
}

TEST(ScrollerStepTest, SpeedFactorOneAdvancesTheIndexAboutEvery44Frames) {
    Scroller scroller;
    int moves = 0;
    // After 440 frames the offset is nominally 22, right on the mark for index 10, where float
    // rounding would decide whether it moves. The one extra frame takes it to 22.05, clearly past.
    for (int frame = 0; frame < 44 * 10 + 1; ++frame) {
        const int32_t before = scroller.scrollIndex;
        scroller.step(1.0f);
        moves += scroller.scrollIndex - before;
    }
    EXPECT_EQ(moves, 11); // the first frame's, then one per 2.2 / 0.05 frames
}

TEST(ScrollTextTest, HasItsLengthPaddingAndAlphabet) {
    const std::string text = SCROLL_TEXT;
    // The step tests above lean on this length: with 682 characters, index 681 is the last one and
    // 682 the terminating zero. A longer or shorter text needs their numbers changed too.
    ASSERT_EQ(text.size(), 682u);
    EXPECT_EQ(text.find_first_not_of(' '), 49u);
    // The last character that is no space is at 651, which leaves 30 spaces at the end, against 49
    // at the start.
    EXPECT_EQ(text.find_last_not_of(' '), 682u - 30u - 1u);
    EXPECT_EQ(text.find_first_not_of("abcdefghijklmnopqrstuvwxyz0123456789 ,.!'"),
              std::string::npos);
    EXPECT_EQ(Scroller().scrollText, SCROLL_TEXT);
}

} // namespace
