// The show's random numbers: the classic 15-bit sequence from state 1, the
// restart with the scene's state, and the scripted source the sequencer tests feed in its place.
#include "scene/scene.h"
#include "state/state.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

class RandomTest : public ::testing::Test {
protected:
    void SetUp() override {
        setRandomSource({});
        resetState(visitSceneState);
    }
    void TearDown() override {
        setRandomSource({});
        resetState(visitSceneState);
    }
};

// The generator worked out independently, in 64-bit arithmetic reduced by hand.
std::vector<int> referenceSequence(int count) {
    uint64_t state = 1;
    std::vector<int> results;
    for (int i = 0; i < count; ++i) {
        state = (state * 214013 + 2531011) % (uint64_t(1) << 32);
        results.push_back(int((state >> 16) % 32768));
    }
    return results;
}

std::vector<int> draws(int count) {
    std::vector<int> results;
    for (int i = 0; i < count; ++i) {
        results.push_back(nextRandom());
    }
    return results;
}

TEST_F(RandomTest, FirstResultsAreTheClassicSequence) {
    EXPECT_EQ(draws(5), (std::vector<int>{41, 18467, 6334, 26500, 19169}));
}

TEST_F(RandomTest, LongRunWrapsModulo2To32AndStaysIn15Bits) {
    const std::vector<int> results = draws(100000);
    EXPECT_EQ(results, referenceSequence(100000));
    for (int value : results) {
        ASSERT_GE(value, 0);
        ASSERT_LE(value, 32767);
    }
}

TEST_F(RandomTest, ResetRestartsFromTheFirstResult) {
    draws(17);
    resetState(visitSceneState);
    EXPECT_EQ(draws(3), (std::vector<int>{41, 18467, 6334}));
}

TEST_F(RandomTest, ScriptedSourceReplacesTheGeneratorUntilCleared) {
    EXPECT_EQ(nextRandom(), 41);
    std::vector<int> script = {0, 32767, 5};
    size_t next = 0;
    setRandomSource([&] { return script[next++]; });
    EXPECT_EQ(draws(3), script);
    setRandomSource({});
    // The generator's own state did not move while the script ran.
    EXPECT_EQ(nextRandom(), 18467);
}

} // namespace
