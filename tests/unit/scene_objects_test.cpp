// Scene-object arithmetic without GL: the angle step and the spin decay of
// advance, kick and setKickSpeed, randomizePosition's scaling of three draws,
// and the six objects the show creates.
#include "scene/scene_objects.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

// Both classes share their motion; every case runs on each.
template <typename Object> class SpinTest : public ::testing::Test {
protected:
    // GoogleTest builds a new fixture for each test, so every test starts with an object no other
    // has kicked or turned. The tests reach it as this->object because the base class depends on
    // the template parameter.
    Object object;

    // RandomizePositionScalesThreeDrawsInOrder sets sources that capture its local variables by
    // reference. Those are gone when the test body returns, so the source must be replaced before
    // anything else draws from it.
    void TearDown() override { setRandomSource({}); }

    // The angle each advance adds, over `frames` frames at `speedFactor`; good
    // to a few float steps of the accumulated angle.
    std::vector<float> steps(int frames, float speedFactor = 1.0f) {
        std::vector<float> result;
        for (int i = 0; i < frames; ++i) {
            const float before = object.angle;
            object.advance(speedFactor);
            result.push_back(object.angle - before);
        }
        return result;
    }
};
using ObjectClasses = ::testing::Types<CubeRow, LogoObject>;
TYPED_TEST_SUITE(SpinTest, ObjectClasses);

TYPED_TEST(SpinTest, WithoutKicksAngleGrowsByBaseSpeedPerFrame) {
    // With no kick spinSpeed is 0 and a frame adds only the base 0.1: 70 frames make 7. The total
    // has its own, wider tolerance because the rounding of 70 float additions gathers in it.
    for (float step : this->steps(70)) {
        EXPECT_NEAR(step, 0.1f, 1e-5f);
    }
    EXPECT_NEAR(this->object.angle, 7.0f, 1e-4f);
}

TYPED_TEST(SpinTest, KickWithDecayZeroLastsExactlyOneFrame) {
    this->object.kickSpeed = 64.0f;
    // The frame after the kick turns by 0.1 + 64 = 64.1, then a decay of 0 wipes the spin out,
    // leaving exactly 0 rather than a small rest.
    this->object.spinDecay = 0.0f;
    this->object.kick();
    const std::vector<float> steps = this->steps(2);
    EXPECT_FLOAT_EQ(steps[0], 64.1f);
    // This step is the difference of two angles near 64, where neighbouring floats lie about
    // 7.6e-6 apart. EXPECT_FLOAT_EQ allows only some 3e-8 around 0.1, so a fixed tolerance is
    // used.
    EXPECT_NEAR(steps[1], 0.1f, 1e-5f);
    EXPECT_EQ(this->object.spinSpeed, 0.0f);
}

TYPED_TEST(SpinTest, KickWithDecayPoint8FadesGeometricallyTo15ExtraDegrees) {
    this->object.kickSpeed = 3.0f;
    this->object.spinDecay = 0.8f;
    this->object.kick();
    std::vector<float> speeds;
    for (int i = 0; i < 3; ++i) {
        // The speed is noted before advance fades it, so the first entry is the kick itself: 3,
        // then 3 * 0.8 = 2.4, then 2.4 * 0.8 = 1.92.
        speeds.push_back(this->object.spinSpeed);
        this->object.advance(1.0f);
    }
    EXPECT_FLOAT_EQ(speeds[0], 3.0f);
    EXPECT_FLOAT_EQ(speeds[1], 2.4f);
    EXPECT_FLOAT_EQ(speeds[2], 1.92f);
    // The three frames above turned 3 + 2.4 + 1.92 = 7.32 of the 15 extra degrees. After 400 more,
    // what is left of the series is far below the tolerance, which is there for the rounding of
    // 403 additions.
    this->steps(400);
    // 3 / (1 - 0.8) beyond the 403 frames of base rotation.
    EXPECT_NEAR(this->object.angle - 403 * 0.1f, 15.0f, 0.01f);
}

TYPED_TEST(SpinTest, DecayIsTheSameHoweverTimeIsCutIntoFrames) {
    struct Case {
        float longFrame;
        int shortFrames;
    };
    // The fade is the decay raised to the speed factor, so the factors of the short frames
    // multiply to that of the long one. One frame of 2 gives 0.8^2 = 0.64, as do two of 1; four
    // frames of 0.25 give 0.8 together, as does one of 1.
    for (const Case& c : {Case{2.0f, 2}, Case{3.0f, 3}, Case{1.0f, 4}, Case{0.5f, 5}}) {
        SCOPED_TRACE(c.longFrame);
        TypeParam once;
        TypeParam split;
        for (TypeParam* object : {&once, &split}) {
            object->kickSpeed = 3.0f;
            object->spinDecay = 0.8f;
            object->kick();
        }
        once.advance(c.longFrame);
        for (int i = 0; i < c.shortFrames; ++i) {
            split.advance(c.longFrame / float(c.shortFrames));
        }
        // Only the speed is compared, as the angle does depend on the cut: each frame turns by the
        // speed at its start. Over a length of 2, one frame turns (0.1 + 3) * 2 = 6.2, two frames
        // turn 3.1 + 2.5 = 5.6.
        EXPECT_FLOAT_EQ(once.spinSpeed, split.spinSpeed);
    }
}

TYPED_TEST(SpinTest, AngleStepUsesTheSpeedBeforeThisFramesDecay) {
    this->object.kickSpeed = 3.0f;
    this->object.spinDecay = 0.8f;
    this->object.kick();
    // The turn is 3.1 * 2 = 6.2. Were the spin faded first, to 1.92, it would be (0.1 + 1.92) * 2
    // = 4.04.
    EXPECT_FLOAT_EQ(this->steps(1, 2.0f)[0], (0.1f + 3.0f) * 2.0f);
    EXPECT_FLOAT_EQ(this->object.spinSpeed, 3.0f * 0.64f);
}

TYPED_TEST(SpinTest, KickSetsTheSpinRatherThanAddingToIt) {
    this->object.kickSpeed = 3.0f;
    this->object.spinDecay = 0.8f;
    this->object.kick();
    this->steps(2);
    // The spin has faded to 1.92 by now; a kick that added would give 4.92.
    this->object.kick();
    EXPECT_EQ(this->object.spinSpeed, 3.0f);
}

TYPED_TEST(SpinTest, NewKickSpeedWaitsForTheNextKick) {
    this->object.kickSpeed = 3.0f;
    this->object.spinDecay = 0.8f;
    this->object.kick();
    this->object.advance(1.0f);
    // Setting the kick speed leaves the running spin alone: it stays at the 2.4 the first kick has
    // faded to, and 1.5 takes effect only when kick copies it into spinSpeed.
    this->object.setKickSpeed(1.5f);
    EXPECT_EQ(this->object.kickSpeed, 1.5f);
    EXPECT_FLOAT_EQ(this->object.spinSpeed, 2.4f);
    this->object.kick();
    EXPECT_EQ(this->object.spinSpeed, 1.5f);
}

TYPED_TEST(SpinTest, RandomizePositionScalesThreeDrawsInOrder) {
    struct Case {
        int draws[3];
        float position[3];
    };
    // An axis is its draw times range / 32767, less half the range, with ranges of 12, 10 and 2.
    // The draws 0 and 32767 therefore land on the two ends of each axis.
    const Case cases[] = {
        {{0, 0, 0}, {-6.0f, -5.0f, -1.0f}},
        {{32767, 32767, 32767}, {6.0f, 5.0f, 1.0f}},
        // Which draw goes to which axis.
        {{32767, 0, 16384}, {6.0f, -5.0f, 0.0f}},
    };
    for (const Case& c : cases) {
        int taken = 0;
        setRandomSource([&] { return c.draws[taken++]; });
        this->object.randomizePosition();
        EXPECT_EQ(taken, 3);
        for (int axis = 0; axis < 3; ++axis) {
            // 16384 lies half a step above the middle of 0 to 32767, so it gives 16384 * 2 / 32767
            // - 1, about 0.00003 and not 0; the tolerance has to let that through.
            EXPECT_NEAR(this->object.position[axis], c.position[axis], 1e-4f) << axis;
        }
    }
    // The factors are rounded to float before the double product.
    int taken = 0;
    setRandomSource([&] { return 12345 + taken++; });
    this->object.randomizePosition();
    // Exact equality makes the order of rounding part of the rule: the factor to float, product
    // and subtraction in double, then one rounding to float at the end. A change of type in any of
    // these steps can move the last bit.
    EXPECT_EQ(this->object.position[0], float(12345.0 * double(12.0f / 32767.0f) - 6.0));
    EXPECT_EQ(this->object.position[1], float(12346.0 * double(10.0f / 32767.0f) - 5.0));
    EXPECT_EQ(this->object.position[2], float(12347.0 * double(2.0f / 32767.0f) - 1.0));
}

// The six objects of the show.
class SceneTableTest : public ::testing::Test {
protected:
    void SetUp() override { createSceneObjects(); }
    // DeleteEmptiesEverySlot has already deleted the objects when this runs, so deleteSceneObjects
    // has to bear being called on emptied slots.
    void TearDown() override { deleteSceneObjects(); }
};

template <typename Object> void expectMotion(const Object& object, const float (&rates)[4]) {
    for (int axis = 0; axis < 4; ++axis) {
        EXPECT_EQ(object.axisRates[axis], rates[axis]) << axis;
    }
    // This start is not a result of randomizePosition, whose second axis never goes below -5: the
    // objects stand here until a position is drawn for them.
    EXPECT_EQ(object.position[0], -6.0f);
    EXPECT_EQ(object.position[1], -6.0f);
    EXPECT_EQ(object.position[2], 0.0f);
    EXPECT_EQ(object.spinSpeed, 0.0f);
}

TEST_F(SceneTableTest, SixObjectsStartWithTheirConstants) {
    struct Expected {
        bool logo;
        int32_t kickPeriod;
        float axisRates[4];
        float spinDecay;
        float kickSpeed;
    };
    // The rows stand in slot order. At speed factor 1 a kick k with decay d adds k / (1 - d)
    // degrees in all: 64 for slot 0, 3 / 0.2 = 15 for slot 1, 1 / 0.1 = 10 for slot 5.
    const Expected expected[SCENE_SLOTS] = {
        {true, 8, {-0.02f, 0.29f, -1.44f, -0.93f}, 0.0f, 64.0f},
        {true, 16, {0.01f, -0.79f, 0.64f, 1.33f}, 0.8f, 3.0f},
        {false, 8, {3.77f, 1.56f, 5.1f, 2.73f}, 0.0f, 2.0f},
        {false, 16, {2.77f, 0.56f, 3.1f, 1.73f}, 0.0f, 4.0f},
        {false, 8, {0.37f, 3.06f, 1.4f, 0.33f}, 0.7f, 1.0f},
        {false, 16, {1.77f, 1.26f, 1.1f, 1.73f}, 0.9f, 1.0f},
    };
    for (int slot = 0; slot < SCENE_SLOTS; ++slot) {
        SCOPED_TRACE(slot);
        const Expected& e = expected[slot];
        // These assertions end the test at a bad slot, before its pointer is followed.
        ASSERT_TRUE(sceneSlots[slot].owned);
        SceneObject* object = sceneSlots[slot].object;
        ASSERT_NE(object, nullptr);
        EXPECT_EQ(object->kickPeriod, e.kickPeriod);
        EXPECT_EQ(object->kickPhase, 0);
        EXPECT_FALSE(object->altStyle);
        EXPECT_EQ(object->textureChoice, 1);
        EXPECT_EQ(object->angle, 0.0f);
        EXPECT_EQ(object->baseSpeed, 0.1f);
        if (e.logo) {
            // The cast gives null for an object of another class, so the check after it tests the
            // slot's type as well as guarding the reads.
            auto* logo = dynamic_cast<LogoObject*>(object);
            ASSERT_NE(logo, nullptr);
            expectMotion(*logo, e.axisRates);
            EXPECT_EQ(logo->spinDecay, e.spinDecay);
            EXPECT_EQ(logo->kickSpeed, e.kickSpeed);
        } else {
            auto* row = dynamic_cast<CubeRow*>(object);
            ASSERT_NE(row, nullptr);
            expectMotion(*row, e.axisRates);
            EXPECT_EQ(row->cubeCount, 64.0f);
            EXPECT_EQ(row->spinDecay, e.spinDecay);
            EXPECT_EQ(row->kickSpeed, e.kickSpeed);
        }
    }
}

TEST_F(SceneTableTest, SelectorAndCubeColourStartAtTheirInitialValues) {
    EXPECT_EQ(sceneIndex, 2);
    const float colour[4] = {0.5f, 1.0f, 1.0f, 0.8f};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(cubeColour[i], colour[i]);
    }
}

TEST_F(SceneTableTest, LogoKicksSpinAsTheirConstantsSay) {
    SceneObject& fast = *sceneSlots[0].object;
    SceneObject& slow = *sceneSlots[1].object;
    fast.kick();
    fast.advance(1.0f);
    EXPECT_FLOAT_EQ(fast.angle, 64.1f);
    // The static_cast checks nothing at run time: it relies on slots 0 and 1 holding logos, which
    // SixObjectsStartWithTheirConstants verifies.
    EXPECT_EQ(static_cast<LogoObject&>(fast).spinSpeed, 0.0f);

    slow.kick();
    const float expected[] = {3.0f, 2.4f, 1.92f};
    for (float speed : expected) {
        EXPECT_FLOAT_EQ(static_cast<LogoObject&>(slow).spinSpeed, speed);
        slow.advance(1.0f);
    }
}

TEST_F(SceneTableTest, DeleteEmptiesEverySlot) {
    deleteSceneObjects();
    for (const SceneSlot& slot : sceneSlots) {
        EXPECT_FALSE(slot.owned);
        EXPECT_EQ(slot.object, nullptr);
    }
}

} // namespace
