// The sequencer fixture: the show's start state before each test, the
// generator given back after it, and ticks run one at a time.
#include "support/sequencer_fixture.h"

#include "driver/driver.h"
#include "music/music.h"
#include "scene/scene.h"
#include "text/text.h"

#include <algorithm>

namespace support {

void SequencerFixture::SetUp() {
    createSceneObjects();
    sceneIndex = 2;
    beatState = BeatState();
    scroller = Scroller();
    decodedBytes = 0;
    fadeInRequested = false;
    const float cube[4] = {0.5f, 1.0f, 1.0f, 0.8f};
    const float letter[4] = {0.8f, 0.8f, 0.8f, 1.0f};
    const float clear[4] = {0.2f, 0.2f, 0.5f, 0.0f};
    std::copy(cube, cube + 4, cubeColour);
    std::copy(letter, letter + 4, letterColour);
    std::copy(clear, clear + 4, clearColour);
    setRandomSource({});
    resetRandom();
}

void SequencerFixture::TearDown() {
    setRandomSource({});
    deleteSceneObjects();
}

void SequencerFixture::script(std::function<int(int served)> draw) {
    served_ = 0;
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
        if (check) {
            check(record);
        }
    }
}

} // namespace support
