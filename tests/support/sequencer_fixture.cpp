// The sequencer fixture: the show's start state before each test, the
// generator given back after it, and ticks run one at a time.
#include "support/sequencer_fixture.h"

#include "show/beat_sequencer.h"
#include "show/show.h"
#include "show/show_state.h"
#include "music/music.h"
#include "scene/scene.h"
#include "text/text.h"

namespace support {

// Isolates the beat sequencer by resetting the globals it works on around each test. A test may
// call script() to replace the random source, then tick() or runUpTo() to advance; tick() clears
// the marks, runs one beat tick and reads back what changed. SetUp builds the scene objects before
// resetting the state.
void SequencerFixture::SetUp() {
    createSceneObjects();
    setRandomSource({});
    resetShowState();
    // Each tick is handed its own bytes.
    decodedBytes = 0;
}

void SequencerFixture::TearDown() {
    setRandomSource({});
    deleteSceneObjects();
}

void SequencerFixture::script(std::function<int(int served)> draw) {
    served_ = 0;
    // The source holds `this`, so TearDown must take it away before the fixture goes. The count
    // passed is the one before the increment: 0, 1, 2.
    setRandomSource([this, draw] { return draw(served_++); });
}

TickRecord SequencerFixture::tick() {
    TickRecord record;
    record.tick = beatState.tickIndex;
    for (Spinner* spinner :
         {&scroller.yawSpin, &scroller.pitchSpin, &scroller.flipSpin, &scroller.rollSpin}) {
        spinner->speed = 0.0f;
    }
    scroller.letterPulse.value = 0.0f;
    fadeInRequested = false;
    const int before = served_;
    decodedBytes += TICK_BYTES;
    runBeatTick();
    // Only scripted draws are counted, so this stays 0 while the real generator is in use.
    record.draws = served_ - before;
    record.yawKick = scroller.yawSpin.speed != 0.0f;
    record.pitchKick = scroller.pitchSpin.speed != 0.0f;
    record.flipKick = scroller.flipSpin.speed != 0.0f;
    record.rollKick = scroller.rollSpin.speed != 0.0f;
    record.pulseReset = scroller.letterPulse.value != 0.0f;
    record.fadeInRequested = fadeInRequested;
    return record;
}

void SequencerFixture::runUpTo(int32_t last, const std::function<void(const TickRecord&)>& check) {
    while (beatState.tickIndex <= last) {
        const TickRecord record = tick();
        // Calling an empty std::function would throw.
        if (check) {
            check(record);
        }
    }
}

} // namespace support
