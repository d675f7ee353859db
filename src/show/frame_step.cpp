// The frame step: one frame as a list of plain steps, the speed factor that
// keeps animation independent of the frame rate, the show clock, and the
// hand-over of decoded music to the beat sequencer under the audio lock.
// Seeks replay it without drawing, and when the music starts is found by
// running its clocks alone.
#include "show/frame_step.h"

#include "music/music.h"
#include "show/beat_sequencer.h"
#include "show/picture.h"
#include "platform/platform.h"
#include "scene/scene.h"
#include "state/state.h"

#include <GL/gl.h>

#include <utility>

float speedFactor = INITIAL_SPEED_FACTOR;
float showClock = 0.0f;

namespace {

constexpr uint32_t WINDOW_MIN_FRAMES = 30;
constexpr uint32_t WINDOW_MIN_MS = 300;
constexpr double NOMINAL_FRAME_SECONDS = 0.014285714285714285; // 1/70

// The decoder is the audio callback's user data: it stays here, in place,
// until the device has been closed.
MusicStream music;
SpeedMeter speedMeter;
ShowPosition position;
ShowObserver observer;
// Frames moved without drawing since the last one drawn (UNSEEN): before it
// draws again, GL gets what their drawing would have left.
bool drawingSkipped = false;

} // namespace

MusicStream& showMusic() { return music; }

FrameClocks showClocks() { return {speedFactor, showClock, speedMeter, position}; }

void observeShow(ShowObserver newObserver) { observer = std::move(newObserver); }

void framePresented() {
    if (observer.afterFrame) {
        observer.afterFrame();
    }
}

void playFrame() { stepFrame(FramePass::SHOW, platform::milliseconds(), showClocks()); }

void playFrameUnseen() { stepFrame(FramePass::UNSEEN, platform::milliseconds(), showClocks()); }

void shiftClocks(uint32_t ms) {
    speedMeter.windowStart += ms;
    position.clockMs += ms;
}

double framesSeconds() { return position.showMs / 1000.0; }

bool musicPlaying() { return playbackStarted && !musicAtEnd; }

void SpeedMeter::restart(uint32_t now) { *this = SpeedMeter{now, 0, true}; }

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

void ShowPosition::advance(uint32_t nowMs) {
    if (started) {
        showMs += double(uint32_t(nowMs - clockMs)); // the counter wraps
    }
    clockMs = nowMs;
    started = true;
}

void drainBeatTicks(bool observed) {
    while (decodedBytes >= TICK_BYTES) {
        runBeatTick();
        if (observed && observer.afterTick) {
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

void warmUpDrawing() {
    drawPictureAt(0.0);
    constexpr int LOGO_SLOT = 0;
    constexpr int ROW_SLOT = 2;
    for (int slot : {LOGO_SLOT, ROW_SLOT}) {
        SceneObject& object = *sceneSlots[slot].object;
        for (int style = 0; style < 8; ++style) {
            object.altStyle = (style & 1) != 0;
            object.textureChoice = (style & 2) != 0 ? 2 : 1;
            scroller.letterWireframe = (style & 4) != 0;
            for (float level : {1.0f, 0.5f}) {
                musicLevel = level;
                beginFrame();
                object.draw();
                scroller.draw();
                drawFadeOverlay();
            }
        }
    }
    glFinish();
    drawPictureAt(1.0);
}

bool stepFrame(FramePass pass, uint32_t nowMs, const FrameClocks& clocks) {
    const bool draw = pass == FramePass::SHOW || pass == FramePass::REPLAY_DRAWN;
    const bool moveShow = pass != FramePass::CLOCKS;
    const bool replay = pass == FramePass::REPLAY || pass == FramePass::REPLAY_DRAWN;
    if (draw) {
        if (drawingSkipped) {
            restoreDrawingLeftovers();
            drawingSkipped = false;
        }
        beginFrame();
    }
    drawingSkipped = drawingSkipped || pass == FramePass::UNSEEN;
    clocks.speedFactor = clocks.meter.measure(nowMs, clocks.speedFactor);
    clocks.position.advance(nowMs);
    if (moveShow) {
        for (const SceneSlot& slot : sceneSlots) {
            slot.object->advance(clocks.speedFactor);
        }
    }
    if (draw) {
        sceneSlots[sceneIndex].object->draw();
    } else if (moveShow) {
        noteSkippedDraw(*sceneSlots[sceneIndex].object);
    }
    if (moveShow) {
        scroller.step(clocks.speedFactor);
    }
    if (draw) {
        scroller.draw();
        drawFadeOverlay(); // while the level is below 1
    }
    bool gateOpens = false;
    if (pass == FramePass::CLOCKS) {
        gateOpens = startGatePassed(clocks.showClock);
    } else if (moveShow) {
        gateOpens = playbackDue(clocks.showClock);
        if (replay) {
            // The device follows once the seek is done.
            playbackStarted = playbackStarted || gateOpens;
        } else {
            startPlaybackWhenDue(clocks.showClock);
        }
        platform::lockAudio();
        drainBeatTicks(!replay);
        stepFade();
        platform::unlockAudio();
    }
    clocks.showClock += clocks.speedFactor;
    return gateOpens;
}

void visitFrameState(StateVisitor& visitor) {
    visitor.value("speedFactor", speedFactor, INITIAL_SPEED_FACTOR);
    visitor.value("showClock", showClock, 0.0f);
    {
        StateGroup group(visitor, "speedMeter");
        const SpeedMeter start;
        auto& [windowStart, windowFrames, meterStarted] = speedMeter; // every member, or no build
        visitor.value("windowStart", windowStart, start.windowStart);
        visitor.value("windowFrames", windowFrames, start.windowFrames);
        visitor.value("started", meterStarted, start.started);
    }
    visitor.value("drawingSkipped", drawingSkipped, false);
    StateGroup group(visitor, "position");
    const ShowPosition start;
    auto& [showMs, clockMs, positionStarted] = position; // every member, or no build
    visitor.value("showMs", showMs, start.showMs);
    visitor.value("clockMs", clockMs, start.clockMs);
    visitor.value("started", positionStarted, start.started);
}
