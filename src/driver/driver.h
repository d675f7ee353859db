// The show driver: start-up and shutdown, the frame loop with its two time
// bases (speed factor and show clock), and the beat sequencer that turns
// decoded music into the show's choreography. Main thread only.
#pragma once

#include "text/text.h"

#include <cstdint>
#include <functional>

// Decoded PCM bytes per beat tick.
constexpr int32_t TICK_BYTES = 37770;

// Length of the last frames in nominal frames of 1/70 s; 1/70 until the first
// measuring window closes, then 0.1..3.0. Written by the frame loop.
extern float speedFactor;
// Sum of every completed frame's speed factor. Written by the frame loop.
extern float showClock;

// The beat sequencer's run state; set at start-up, written by runBeatTick.
struct BeatState {
    int32_t tickIndex = 0;   // number of the next tick
    int32_t scenePeriod = 24;
    bool pulseEnabled = false;
    bool cameraJumpsEnabled = false;
    bool cameraTurnsEnabled = false;
};
extern BeatState beatState;

// The scroller, created at start-up and driven by the frame loop and the ticks.
extern Scroller scroller;

// The current clear colour, as the last tick (or start-up) set it.
extern float clearColour[4];

// Runs the show from start-up to shutdown in the working directory; always 0.
int runShow();

// Sets the fixed projection and camera; every drawing routine draws on it.
void setUpView();

// The speed-factor measurement: frames are counted in windows of at least 30
// frames and 300 ms, and each closed window sets the factor.
struct SpeedMeter {
    uint32_t windowStart = 0;  // millisecond count at which the window began
    uint32_t windowFrames = 0; // frames counted in the window so far
    bool started = false;

    // Counts one frame at millisecond count `now`; returns the speed factor,
    // `current` unless a window has just closed.
    float measure(uint32_t now, float current);
};

// Clears colour and depth and sets the render state every frame starts with:
// depth test, back faces culled, counter-clockwise front faces, lighting.
// Everything else stays as the previous frame's drawing left it.
void beginFrame();

// Draws and presents frames until the show has finished (or a second quit
// request ends it at once).
void runFrameLoop();

// Runs one tick per whole TICK_BYTES in decodedBytes; the caller holds the lock.
void drainBeatTicks();

// Runs the rules of beat tick beatState.tickIndex; decodedBytes >= TICK_BYTES.
void runBeatTick();

// Lets a caller watch the show (the capture tool's trace): called on the main
// thread after each tick's rules have run and after each presented frame.
struct ShowObserver {
    std::function<void()> afterTick;
    std::function<void()> afterFrame;
};
void observeShow(ShowObserver observer);
