// The choreography's rules at hand-worked ticks: the kicks, the toggled
// flags, the kick periods, the draws at threshold values, two ticks in one
// frame, and what the show's own generator makes of the rules.
#include "show/show.h"
#include "show/frame_step.h"
#include "music/music.h"
#include "scene/scene.h"

#include "support/sequencer_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

using BeatSequencer = support::SequencerFixture;
using support::TickRecord;

TEST_F(BeatSequencer, ScrollerKicksFireOnTheirTicksOnly) {
    script();
    runUpTo(2100, [](const TickRecord& r) {
        const int32_t t = r.tick;
        EXPECT_EQ(r.yawKick, t % 32 == 10 && t >= 512) << t;
        EXPECT_EQ(r.pitchKick, (t % 16 == 0 && t >= 128) || (t % 8 == 0 && t >= 192)) << t;
        EXPECT_EQ(r.flipKick, t % 16 == 10 && t >= 256) << t;
        EXPECT_EQ(r.rollKick, t % 64 == 0 && t >= 768) << t;
        // Yaw ticks leave 10 when divided by 32, while pitch ticks are multiples of 8, so no tick
        // can satisfy both.
        EXPECT_FALSE(r.yawKick && r.pitchKick) << "rules 3 and 4 never together, tick " << t;
        EXPECT_EQ(r.fadeInRequested, t == 8) << t;
    });
}

TEST_F(BeatSequencer, FlagsToggleOnTheirTicksAndActInTheSameTick) {
    script();
    struct Expect {
        int32_t tick;
        bool pulse, jumps, turns;
    };
    // Each flag is the parity of its toggles so far. Turns flip at 704, 768 and 832, so they are
    // on, off and on again; jumps flip at 384, 512, 640 and 768.
    const std::vector<Expect> table = {
        {255, false, false, false},  {256, true, false, false},  {383, true, false, false},
        {384, true, true, false},    {512, false, false, false}, {640, false, true, false},
        {704, false, true, true},    {768, true, false, false},  {832, true, false, true},
        {1024, false, false, false},
    };
    size_t next = 0;
    runUpTo(1024, [&](const TickRecord& r) {
        if (next < table.size() && r.tick == table[next].tick) {
            EXPECT_EQ(beatState.pulseEnabled, table[next].pulse) << r.tick;
            EXPECT_EQ(beatState.cameraJumpsEnabled, table[next].jumps) << r.tick;
            EXPECT_EQ(beatState.cameraTurnsEnabled, table[next].turns) << r.tick;
            ++next;
        }
        // The flag is read after the tick, yet it must explain a reset within that tick. This
        // holds because rule 7 toggles before rule 10 looks: 256 resets the pulse and 512 does
        // not.
        EXPECT_EQ(r.pulseReset, beatState.pulseEnabled && r.tick % 4 == 0) << r.tick;
    });
    // Reaching the end of the table proves that every row was compared; a row that is skipped
    // would otherwise pass unnoticed.
    EXPECT_EQ(next, table.size());
}

TEST_F(BeatSequencer, KickPeriodsHalveThenDouble) {
    script();
    // Each row gives the period of the even slots, then that of the odd slots, as they stand after
    // the tick. The rows at 127, 511 and 2047 pin the value just before a change.
    const std::vector<std::pair<int32_t, std::pair<int32_t, int32_t>>> table = {
        {127, {8, 16}}, {128, {4, 8}},  {256, {2, 4}},  {511, {2, 4}},
        {512, {1, 2}},  {1024, {2, 4}}, {2047, {2, 4}}, {2048, {4, 8}},
    };
    size_t next = 0;
    runUpTo(2048, [&](const TickRecord& r) {
        if (next < table.size() && r.tick == table[next].first) {
            for (int slot = 0; slot < SCENE_SLOTS; ++slot) {
                const int32_t want =
                    slot % 2 == 0 ? table[next].second.first : table[next].second.second;
                EXPECT_EQ(sceneSlots[slot].object->kickPeriod, want)
                    << "slot " << slot << " at tick " << r.tick;
            }
            ++next;
        }
    });
    EXPECT_EQ(next, table.size());
}

TEST_F(BeatSequencer, TickZeroRerollsStylesThenTextures) {
    // The first six values decide styles and the last six textures. They include both sides of
    // each cut: 9830 gives the alternative style and 9831 does not, 16383 gives texture 1 and
    // 16384 texture 2.
    const std::vector<int> values = {0, 32767, 9830, 9831, 0, 0, 16383, 16384, 0, 32767, 0, 0};
    // at() throws on a thirteenth draw, so a rule that draws too much at tick 0 fails the test
    // instead of reading past the list.
    script([&](int served) { return values.at(size_t(served)); });
    tick();
    const bool styles[] = {true, false, true, false, true, true};
    const int32_t textures[] = {1, 2, 1, 2, 1, 1};
    for (int slot = 0; slot < SCENE_SLOTS; ++slot) {
        EXPECT_EQ(sceneSlots[slot].object->altStyle, styles[slot]) << slot;
        EXPECT_EQ(sceneSlots[slot].object->textureChoice, textures[slot]) << slot;
    }
    EXPECT_FALSE(scroller.letterWireframe);
    EXPECT_EQ(sceneIndex, 2);
}

TEST_F(BeatSequencer, TwoTicksInOneFrameRunInOrderWithTheirOwnDraws) {
    script();
    runUpTo(14);
    // Tick 14 has run, so the next is 15. The new script counts from zero again: six zeros make
    // every style alternative, and the six values of 32767 after them make every texture 2.
    script([](int served) { return served < 6 ? 0 : 32767; });
    // Exactly two ticks' worth plus 100 bytes is queued, so two ticks run in one call and the 100
    // must remain.
    decodedBytes = 2 * TICK_BYTES + 100;
    drainBeatTicks(true);
    EXPECT_EQ(beatState.tickIndex, 17);
    EXPECT_EQ(decodedBytes, 100);
    EXPECT_EQ(served(), 12) << "tick 15 draws nothing, tick 16 twelve";
    EXPECT_TRUE(sceneSlots[0].object->altStyle);
    EXPECT_EQ(sceneSlots[0].object->textureChoice, 2);
}

TEST_F(BeatSequencer, BackgroundTakesItsDrawsInReverse) {
    script();
    runUpTo(775);
    // Draw n is worth 1000 * n. Eleven draws go to rules 18, 20 and 21, so the background gets
    // 12000, 13000 and 14000, and the first of them lands in blue.
    script([](int served) { return 1000 * (served + 1); });
    tick(); // 776: 18 (3 draws), 20 (4), 21 (4), then 22 (3)
    EXPECT_FLOAT_EQ(clearColour[2], float(12000 * double(3.0518509e-05f)));
    EXPECT_FLOAT_EQ(clearColour[1], float(13000 * double(3.0518509e-05f)));
    EXPECT_FLOAT_EQ(clearColour[0], float(14000 * double(3.0518509e-05f)));
    EXPECT_EQ(clearColour[3], 0.0f);
}

TEST_F(BeatSequencer, RealGeneratorWalksTheCubeRowsBeforeAnyLogo) {
    const std::vector<std::pair<int32_t, int32_t>> changes = {{24, 3}, {48, 4}, {72, 5}, {96, 2}};
    int32_t previous = sceneIndex;
    std::vector<std::pair<int32_t, int32_t>> seen;
    // No script is set, so these expectations have to hold for any draws. With period 12 the index
    // wraps at 468 and next at 516, the first wrap after 512 and so the first that can pick a slot
    // below 2.
    runUpTo(515, [&](const TickRecord& r) {
        EXPECT_GE(sceneIndex, 2) << "no logo before tick 516, tick " << r.tick;
        if (sceneIndex != previous) {
            seen.emplace_back(r.tick, sceneIndex);
            previous = sceneIndex;
        }
    });
    // This must be an ASSERT, because the next line advances four places into the vector.
    ASSERT_GE(seen.size(), 5u);
    EXPECT_EQ(std::vector(seen.begin(), seen.begin() + 4), changes);
    const auto after256 = std::find_if(seen.begin(), seen.end(),
                                       [](const auto& change) { return change.first > 256; });
    ASSERT_NE(after256, seen.end());
    EXPECT_EQ(after256->first, 264);
}

TEST_F(BeatSequencer, RealGeneratorKeepsLetterColoursLightAndVisible) {
    runUpTo(4096, [](const TickRecord& r) {
        if (r.tick >= 512 && r.tick % 2 == 0) {
            // Green is 1 - u * (1 - red) with u from 0 to 1, so it cannot fall below red. The blue
            // bound needs a small tolerance because the formula and this check round differently.
            EXPECT_GE(letterColour[1], letterColour[0]) << r.tick;
            EXPECT_LE(letterColour[2], 1.0f - (letterColour[0] + letterColour[1]) / 2.0f + 1e-6f)
                << r.tick;
            EXPECT_GE(letterColour[3], 0.2f) << r.tick;
        }
        if (r.tick >= 256) {
            EXPECT_GE(cubeColour[3], 0.2f) << r.tick;
        }
        EXPECT_GE(sceneIndex, 0);
        EXPECT_LT(sceneIndex, SCENE_SLOTS);
    });
}

} // namespace
