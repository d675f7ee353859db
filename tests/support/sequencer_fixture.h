// The beat sequencer on its own, for the tests of its rules: fresh scene
// objects, scroller and beat state, draws served from a script, and ticks run
// one at a time with a record of what each did.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>

namespace support {

// What one tick did, seen from outside.
struct TickRecord {
    int32_t tick = 0;
    int draws = 0; // scripted draws it took
    bool yawKick = false, pitchKick = false, flipKick = false, rollKick = false;
    bool pulseReset = false;
    bool fadeInRequested = false;
};

// Starts each test with the show's start state, as the show's own reset makes
// it, but for the decoded bytes (none: each tick is handed its own), with the
// real generator from its first number.
class SequencerFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Serves the show's draws from `draw`, called with the number of draws it
    // has served before (0 for the first), and restarts that count. By
    // default every draw is one middling number, on no threshold's edge.
    void script(std::function<int(int served)> draw = [](int) { return 20000; });
    // Draws served by the script so far.
    int served() const { return served_; }

    // Runs tick beatState.tickIndex, handing it one tick's decoded bytes. The
    // marks a tick leaves (spinner speeds, the pulse, the fade-in request) are
    // cleared first, so the record shows only what this tick did.
    TickRecord tick();
    // Runs ticks up to and including `last`, handing each record to `check`.
    void runUpTo(int32_t last, const std::function<void(const TickRecord&)>& check = {});

private:
    int served_ = 0;
};

} // namespace support
