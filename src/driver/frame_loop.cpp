// The frame loop: one picture per pass, the speed factor that keeps animation
// independent of the frame rate, the show clock, and the hand-over of decoded
// music to the beat sequencer under the audio lock.
#include "driver/driver.h"

#include "music/music.h"
#include "platform/platform.h"
#include "scene/scene.h"

#include <GL/gl.h>

#include <utility>

float speedFactor = 1.0f / 70.0f;
float showClock = 0.0f;

namespace {

constexpr uint32_t WINDOW_MIN_FRAMES = 30;
constexpr uint32_t WINDOW_MIN_MS = 300;
constexpr double NOMINAL_FRAME_SECONDS = 0.014285714285714285; // 1/70

ShowObserver observer;
SpeedMeter speedMeter;

} // namespace

void observeShow(ShowObserver newObserver) { observer = std::move(newObserver); }

float SpeedMeter::measure(uint32_t now, float current) {
    if (!started) {
        windowStart = now;
        started = true;
    }
    ++windowFrames;
    const uint32_t elapsed = now - windowStart; // the counter wraps; so does the difference
    if (windowFrames < WINDOW_MIN_FRAMES || elapsed < WINDOW_MIN_MS) {
        return current;
    }
    const double quotient =
        double(elapsed) / (double(windowFrames) * 1000.0 * NOMINAL_FRAME_SECONDS);
    float factor = float(quotient);
    if (quotient > 3.0) {
        factor = 3.0f;
    } else if (factor < 0.1f) {
        factor = 0.1f;
    }
    windowFrames = 0;
    windowStart = now;
    return factor;
}

void drainBeatTicks() {
    while (decodedBytes >= TICK_BYTES) {
        runBeatTick();
        if (observer.afterTick) {
            observer.afterTick();
        }
    }
}

void beginFrame() {
    clearBars();
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glFrontFace(GL_CCW);
    glEnable(GL_LIGHTING);
}

bool runFrame() {
    const platform::Input input = platform::pollInput();
    if (input.quitNow) {
        return false;
    }
    if (input.escape) {
        streamEnded = true;
    }
    beginFrame();
    speedFactor = speedMeter.measure(platform::milliseconds(), speedFactor);
    for (const SceneSlot& slot : sceneSlots) {
        slot.object->advance(speedFactor);
    }
    sceneSlots[sceneIndex].object->draw();
    scroller.step(speedFactor);
    scroller.draw();
    drawFadeOverlay();
    startPlaybackWhenDue(showClock);

    platform::lockAudio();
    drainBeatTicks();
    stepFade();
    platform::unlockAudio();

    showClock += speedFactor;
    platform::swapBuffers();
    if (observer.afterFrame) {
        observer.afterFrame();
    }
    return !showFinished;
}

void runFrameLoop() {
    while (!showFinished && runFrame()) {
    }
}
