// The show's engine: start-up and shutdown in their fixed order, the frame
// step with its two time bases (speed factor and show clock), the beat
// sequencer that turns decoded music into the show's choreography, the seek,
// the timeline every host shares, and the picture fitted 4:3 into its window.
// Deterministic: the same music gives the same frames on any host. Main
// thread only. The player (src/player) drives it; nothing here knows a player.
//
// Words used here and above it:
// - a straight run: the show played from its start on the grid's fixed clock,
//   frame after frame, as vyx-capture plays it; every seek lands where one is.
// - the frame grid: the frames of such a run, 60 a second unless the host's
//   fixed clock says otherwise; every start time and jump lands on one.
// - what drawing leaves behind: the GL state a frame's drawing leaves for the
//   frames after it (scene/scene.h says which).
// - the picture against the window: the picture is the largest 4:3 rectangle
//   in the window; the rest of the window is black bars.
#pragma once

#include "platform/platform.h"
#include "state/state.h"
#include "text/text.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// Decoded PCM bytes per beat tick.
constexpr int32_t TICK_BYTES = 37770;
// The beat tick that starts the fade-in.
constexpr int32_t FADE_IN_TICK = 8;

// The size the show was made for: its window with no option, and the picture
// a render scale never draws below.
constexpr int SHOW_WIDTH = 1024;
constexpr int SHOW_HEIGHT = 768;
// The smallest window the show opens.
constexpr int MIN_WINDOW_WIDTH = 320;
constexpr int MIN_WINDOW_HEIGHT = 240;

// Exit status of a mistake in the options of either program, and of a window
// the desktop can't hold or a start past the music's end.
constexpr int EXIT_BAD_OPTIONS = 2;

// What the speed factor is until the first measuring window closes: 1/70.
constexpr float INITIAL_SPEED_FACTOR = 1.0f / 70.0f;
// Length of the last frames in nominal frames of 1/70 s; 1/70 until the first
// measuring window closes, then 0.1..3.0. Written by the frame step.
extern float speedFactor;
// Sum of every completed frame's speed factor. Written by the frame step.
extern float showClock;

// The beat sequencer's run state; set at start-up, written by the beat ticks.
struct BeatState {
    int32_t tickIndex = 0; // number of the next tick
    int32_t scenePeriod = 24;
    bool pulseEnabled = false;
    bool cameraJumpsEnabled = false;
    bool cameraTurnsEnabled = false;
};
extern BeatState beatState;

// The scroller: its state starts with the show's, driven by the frame step
// and the ticks.
extern Scroller scroller;

// How the show takes the screen.
enum class DisplayMode {
    MODE_SWITCH, // full screen, the display switched to the window's size
    WINDOW,      // a framed window, no larger than the desktop
    DESKTOP,     // full screen at the desktop's own resolution
};
struct ShowScreen {
    DisplayMode mode = DisplayMode::MODE_SWITCH;
    int width = SHOW_WIDTH; // the window's size; DESKTOP asks the host for the desktop's
    int height = SHOW_HEIGHT;
    bool sizeGiven = true; // a WINDOW without: see defaultWindowSize
};

// Start-up in its fixed order, on `screen`, then the show's state at its
// start, and past 0 the show brought to `startSeconds` on the frame grid.
// False at the first failure, whose message has been printed; endShow() must
// follow either way.
bool startShow(const ShowScreen& screen, double startSeconds);
// Shutdown and the single exit path: the scene objects (if created), then the
// host, then the decoder. Returns 0, or EXIT_BAD_OPTIONS when the window was
// larger than the desktop or the start lay past the music's end.
int endShow();

// --- The timeline ---------------------------------------------------------
// Seeks and start times land on a grid of frames: the host's fixed clock
// where it has one, otherwise GRID_FRAMES_PER_SECOND.
double gridFrameRate();
// The frame of the grid nearest to `seconds` of show time; 0 before 0.
int64_t frameAt(double seconds);
// Where frame `frame` of the grid starts, in milliseconds of show time.
double gridFrameMs(int64_t frame);
// The millisecond count a host on the grid's fixed clock reads during `frame`.
uint32_t gridClockMs(int64_t frame);
// Show time at which the start gate lets the music begin on the grid.
double musicStartSeconds();
// The show's length: from its start until the picture has faded out after
// the music, the frames of a straight run counted on the grid; 0 while the
// music's length is unknown. The same figure the overlay, the page, the
// capture and the manuals give.
double showLengthSeconds();
// A chapter of the show: the frames that draw one scene object, from the
// first that draws it after a beat tick chose it.
struct Chapter {
    int64_t frame;
    int32_t scene; // its slot of the scene table
};
// The show's chapters in order, the first at frame 0, as a straight run
// draws them; found with its length, empty while the music's length is unknown.
const std::vector<Chapter>& showChapters();
// Without a window, what start-up finds of the music in the working
// directory: its length and chapters (showLengthSeconds, showChapters);
// false after the show's own message when the music can't be opened.
// Nothing else is opened; the show's state is at its start again after.
bool surveyMusic();

// Empty when the show can start at `startSeconds` with music of
// `musicSeconds` (negative: of unknown length); otherwise the message: the
// music's length is needed to start past 0, and the start must not lie past
// its end. A mistake in the options of either program.
std::string startProblem(double startSeconds, double musicSeconds);
// `seconds` of show time as minutes and seconds with `decimals` digits after
// the point, rounded: "3:20.00" as messages give a time.
std::string formatShowTime(double seconds, int decimals = 2);

// --- Playing ----------------------------------------------------------------
// Draws and moves one frame of the show at the host's millisecond count.
void playFrame();
// Moves one frame of the show as playFrame does, its sound and its ticks
// included, without drawing it: a frame of a window nobody sees. The next
// frame drawn is drawn as it would have been had every frame been drawn.
void playFrameUnseen();
// Moves the frames' clocks on by `ms` of the host's millisecond count that
// are no part of the show: a pause, or a seek's replay. The next frame then
// goes on as the frame after the last one would have.
void shiftClocks(uint32_t ms);
// Where the frames stand: the show time of the last frame played, on the
// host's clock from the show's start with the pauses left out.
double framesSeconds();
// Whether the music plays: the start gate has opened and the music is not over.
bool musicPlaying();
// Where the music the device has played stands, in show time: the start
// gate's opening plus the bytes the audio callback has delivered. Moves a
// device buffer (AUDIO_BUFFER_MS) at a time.
double musicPlayedSeconds();
// Brings the show to `frame` of a straight run on the grid's fixed clock, as
// that run has it just before drawing the frame (past the end of the music,
// to the frame after the music ended, where the fade-out begins): every value
// of the show's state, what drawing leaves behind, and the decoder's place; a
// host on a fixed clock moves its clock and its device there, and the device
// plays once the music has started unless `holdSound` keeps it paused. The
// frame before `frame` is drawn on the way, as a straight run draws it, and
// not presented. Returns the frame reached; -1, with nothing changed, when
// the music can't seek (its length unknown, or its file not seekable), after
// a message on standard error. Should the decoder fail at its new place, the
// music ends there: the show fades out.
int64_t seekShow(int64_t frame, bool holdSound);

// Lets a caller watch the show (the capture tool's trace): called on the main
// thread after each tick's rules have run and after each presented frame.
struct ShowObserver {
    std::function<void()> afterTick;
    std::function<void()> afterFrame;
};
void observeShow(ShowObserver observer);
// Tells the observer that the frame just played has been presented.
void framePresented();
// Every value of the show's state as it stands, by its path in the show's
// state lists ("scene.slot3.kickPeriod", "frame.showClock"); GL's left out.
std::vector<StateReading> readShowState();

// --- The picture against the window ---------------------------------------
// A rectangle of the target in pixels, from its bottom-left corner as GL counts.
struct PixelRect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    bool operator==(const PixelRect&) const = default;
};
// The picture's place in a width x height target (both 1 or more): the
// largest 4:3 rectangle centred in it, as wide as the target when the target is
// narrower than 4:3 and as high as it otherwise. A pixel left over by the
// centring goes to the right or top bar.
PixelRect fitPicture(int width, int height);
// The window --window opens with no size given on a desktop of desktopWidth x
// desktopHeight: SHOW_WIDTH x SHOW_HEIGHT when that fits with room for the
// window's frame and the desktop's panels, otherwise the largest 4:3 window
// that does. False when not even the smallest window does.
bool defaultWindowSize(int desktopWidth, int desktopHeight, int& width, int& height);
// Has the show draw its picture at `scale` of its width and height (1 or
// more: the whole picture), from the picture's lower left corner; returns
// where it will draw. What lies beside it in the picture is left as it is.
PixelRect drawPictureAt(double scale);

// --- The window -------------------------------------------------------------
struct ShowWindow {
    int width = 0; // the window's size now
    int height = 0;
    platform::WindowMode mode = platform::WindowMode::FULL_SCREEN;
    bool desktopKnown = false;
    int desktopWidth = 0;
    int desktopHeight = 0;
    int framedWidth = SHOW_WIDTH; // the size a switch to a framed window takes
    int framedHeight = SHOW_HEIGHT;
    // GL contexts the window has had: what a GL object was made in is gone
    // when this has grown.
    int contexts = 1;
};
const ShowWindow& showWindow();
// Switches the window, while the show runs, to `mode` at width x height; a
// new GL context gets the view, the textures and what drawing leaves behind
// again, so that the picture goes on as it was. False when the host can't
// (lastError() says why), the window then as it was, or when a texture could
// no longer be loaded into a new context, which `lost` reports: the show must end.
bool switchShowWindow(int width, int height, platform::WindowMode mode, bool& lost);
// The window, the same GL context, now width x height (the host resized it):
// the picture is fitted to it again.
void resizeWindow(int width, int height);
