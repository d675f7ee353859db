// The frame step, private to the show: one frame of the show in its fixed
// order, the speed factor's measurement, and where the frames stand. Main
// thread only.
#pragma once

#include "show/show.h"

#include <cstdint>

class StateVisitor;
struct MusicStream;

// The show's music: opened by start-up, closed after the host at shutdown.
MusicStream& showMusic();

// The speed-factor measurement: frames are counted in windows of at least 30
// frames and 300 ms, and each closed window sets the factor.
struct SpeedMeter {
    uint32_t windowStart = 0;  // millisecond count at which the window began
    uint32_t windowFrames = 0; // frames counted in the window so far
    bool started = false;

    // Counts one frame at millisecond count `now`; returns the speed factor,
    // `current` unless a window has just closed.
    float measure(uint32_t now, float current);
    // Begins a new window at `now`, the frames so far not counted.
    void restart(uint32_t now);
};

// Where the show stands: the show time of the frame on show, counted on the
// host's millisecond clock from the show's start with the pauses left out.
struct ShowPosition {
    double showMs = 0.0;  // show time of the last frame that moved
    uint32_t clockMs = 0; // the millisecond count showMs was brought up to
    bool started = false; // clockMs holds a reading

    // Brings showMs up to millisecond count `nowMs` (the counter wraps).
    void advance(uint32_t nowMs);
};

// What the frame step's clocks move: the show's own (showClocks), or a
// count's of its own, such as the one that finds when the music starts.
struct FrameClocks {
    float& speedFactor;
    float& showClock;
    SpeedMeter& meter;
    ShowPosition& position;
};
FrameClocks showClocks();

enum class FramePass {
    SHOW,         // a frame of the show: everything moves and is drawn
    REPLAY,       // a frame a seek passes over: everything moves, the sound device
                  // is left alone, nothing is drawn and no observer is told
    REPLAY_DRAWN, // the same, but drawn: the GL state it leaves is a straight run's
    UNSEEN,       // a frame of the show that nobody sees: everything moves and
                  // the sound plays as in SHOW, nothing is drawn
    CLOCKS,       // only the clocks move
};
// One frame in its fixed order, the steps that move the show and those that
// draw it as `pass` asks; `nowMs` is the frame's millisecond count. Returns
// whether the start gate opens on this frame.
bool stepFrame(FramePass pass, uint32_t nowMs, const FrameClocks& clocks);

// Draws every kind of frame the show will draw (each kind of object in each
// style and texture, the letters plain and as wire-frames, under the fade's
// overlay and not) where hardly a pixel lands, so that a GL that compiles its
// drawing anew for each combination of state (Mesa's llvmpipe) does so before
// the first frame rather than in the middle of the show. What it changes is
// the show's reset's to put back: call it before resetShowState.
void warmUpDrawing();

// Paints the bars (if any) black, clears the picture's colour and depth and sets
// the render state every frame starts with: depth test, back faces culled,
// counter-clockwise front faces, lighting. Everything else, the clear colour
// included, stays as the previous frame's drawing left it.
void beginFrame();

// Runs one tick per whole TICK_BYTES in decodedBytes, telling the observer
// after each when `observed`; the caller holds the lock.
void drainBeatTicks(bool observed);

// Replays a straight run of the whole show, the music's length known, to
// count its frames (showLengthSeconds); the show's state is then at its
// start again. Start-up calls it once, with the audio device paused.
void surveyShow();

// The speed factor, the show clock, the speed meter and the position with
// their start values.
void visitFrameState(StateVisitor& visitor);
