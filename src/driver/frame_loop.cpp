// The frame loop: one picture per pass, the speed factor that keeps animation
// independent of the frame rate, the show clock, the hand-over of decoded
// music to the beat sequencer under the audio lock, and the viewer's pause
// and seek keys.
#include "driver/driver.h"

#include "music/music.h"
#include "platform/platform.h"
#include "scene/scene.h"

#include <GL/gl.h>

#include <algorithm>
#include <utility>

float speedFactor = INITIAL_SPEED_FACTOR;
float showClock = 0.0f;

namespace {

constexpr uint32_t WINDOW_MIN_FRAMES = 30;
constexpr uint32_t WINDOW_MIN_MS = 300;
constexpr double NOMINAL_FRAME_SECONDS = 0.014285714285714285; // 1/70

// Keys move the show by this much.
constexpr double SEEK_STEP_SECONDS = 10.0;

ShowObserver observer;
SpeedMeter speedMeter;

// The viewer's hold on the show: paused or not, and where the show stands in
// show time for the seek keys, counted on the millisecond clock from the
// last seek with the pauses left out.
struct Position {
    bool paused = false;
    double showMs = 0.0;    // show time of the frame about to be drawn
    uint32_t lastMs = 0;    // the millisecond count showMs was last brought up to
    bool counting = false;  // lastMs holds a reading
};
Position position;

enum class FramePass {
    MOVE_AND_DRAW, // a frame of the show
    DRAW_ONLY,     // a paused frame: the same picture again
    MOVE_ONLY,     // a frame a seek skips: the state moves, nothing is drawn
};

// One frame in its fixed order: the steps that move the show and those that
// draw it, as `pass` asks; `nowMs` is the frame's millisecond count.
void passFrame(FramePass pass, uint32_t nowMs) {
    const bool draw = pass != FramePass::MOVE_ONLY;
    const bool move = pass != FramePass::DRAW_ONLY;
    if (draw) {
        beginFrame();
    }
    if (move) {
        speedFactor = speedMeter.measure(nowMs, speedFactor);
        for (const SceneSlot& slot : sceneSlots) {
            slot.object->advance(speedFactor);
        }
    }
    SceneObject& shown = *sceneSlots[sceneIndex].object;
    if (draw) {
        shown.draw();
    } else {
        noteSkippedDraw(shown);
    }
    if (move) {
        scroller.step(speedFactor);
    }
    if (draw) {
        scroller.draw();
        drawFadeOverlay();
    }
    if (move) {
        startPlaybackWhenDue(showClock);
        platform::lockAudio();
        drainBeatTicks();
        stepFade();
        platform::unlockAudio();
        showClock += speedFactor;
    }
}

// The show time the keys move from, brought up to the millisecond count now.
double currentShowMs(uint32_t nowMs) {
    if (position.counting && !position.paused) {
        position.showMs += double(uint32_t(nowMs - position.lastMs)); // the counter wraps
    }
    position.lastMs = nowMs;
    position.counting = true;
    return position.showMs;
}

// Where the music stands in show time, once it plays: the arrows move the
// music by their 10 s, whether or not a loaded machine has let the device
// keep up with the clock. Before the music, `showMs`.
double musicShowSeconds(double showMs) {
    if (!playbackStarted) {
        return showMs / 1000.0;
    }
    platform::lockAudio();
    const int64_t delivered = showMusic().delivered;
    platform::unlockAudio();
    return playbackStartSeconds() + double(delivered) / double(platform::AUDIO_BYTES_PER_SECOND);
}

// Space, the arrows, Home and a seek bar. A seek is refused while an Escape
// fades the show out: the viewer asked for the end.
void applyControls(const platform::Input& input) {
    const uint32_t now = platform::milliseconds();
    const double showMs = currentShowMs(now);
    if (input.togglePause) {
        position.paused = !position.paused;
        // Before the start gate the device is still paused and stays so.
        if (playbackStarted) {
            platform::pauseAudio(position.paused);
        }
        if (!position.paused) {
            speedMeter.restart(now); // the pause is no part of any frame's length
        }
    }
    double target = -1.0;
    if (input.toStart) {
        target = 0.0;
    } else if (input.seekTo >= 0.0) {
        target = input.seekTo;
    } else if (input.seekSteps != 0) {
        target = std::max(0.0, musicShowSeconds(showMs) + input.seekSteps * SEEK_STEP_SECONDS);
    }
    const bool escaping = streamEnded && !musicAtEnd;
    if (target >= 0.0 && !escaping) {
        seekShow(seekFrameAt(target));
    }
}

} // namespace

void observeShow(ShowObserver newObserver) { observer = std::move(newObserver); }

void SpeedMeter::restart(uint32_t now) {
    *this = SpeedMeter{now, 0, true};
}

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
    if (showFinished) {
        return false;
    }
    const platform::Input input = platform::pollInput();
    if (input.quitNow) {
        return false;
    }
    if (input.escape) {
        streamEnded = true;
    }
    applyControls(input);
    platform::showPosition(position.showMs / 1000.0, showLengthSeconds());
    if (position.paused) {
        passFrame(FramePass::DRAW_ONLY, 0);
        platform::swapBuffers();
        return true;
    }
    passFrame(FramePass::MOVE_AND_DRAW, platform::milliseconds());
    platform::swapBuffers();
    if (observer.afterFrame) {
        observer.afterFrame();
    }
    return !showFinished;
}

void resetFrameLoop() {
    speedFactor = INITIAL_SPEED_FACTOR;
    showClock = 0.0f;
    speedMeter = SpeedMeter();
}

void skipFrame(uint32_t nowMs) {
    const ShowObserver watching = std::exchange(observer, ShowObserver());
    passFrame(FramePass::MOVE_ONLY, nowMs);
    observer = watching;
}

void settleFrameLoop(double showMs, uint32_t skippedToMs) {
    // The measuring window goes on from where the skipped frames left it, on
    // the host's own clock.
    speedMeter.windowStart += platform::milliseconds() - skippedToMs;
    position.showMs = showMs;
    position.counting = false;
    // Paused, or before the start gate, the device stays paused.
    platform::pauseAudio(position.paused || !playbackStarted);
}
