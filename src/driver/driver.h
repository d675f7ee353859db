// The show driver: the command line, start-up and shutdown, the picture
// fitted 4:3 into its window, the frame loop with its two time bases (speed
// factor and show clock), and the beat sequencer that turns decoded music
// into the show's choreography. Main thread only.
#pragma once

#include "text/text.h"

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

// Decoded PCM bytes per beat tick.
constexpr int32_t TICK_BYTES = 37770;
// The beat tick that starts the fade-in.
constexpr int32_t FADE_IN_TICK = 8;

// What the speed factor is until the first measuring window closes: 1/70.
constexpr float INITIAL_SPEED_FACTOR = 1.0f / 70.0f;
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
// Puts clearColour back to start-up's colour (GL's clear colour is the caller's).
void resetClearColour();

struct MusicStream;
// The show's music, open from start-up to shutdown.
MusicStream& showMusic();

// How the show takes the screen.
enum class DisplayMode {
    MODE_SWITCH, // full screen, the display switched to the window's size
    WINDOW,      // a framed window, no larger than the desktop
    DESKTOP,     // full screen at the desktop's own resolution
};
struct ShowScreen {
    DisplayMode mode = DisplayMode::MODE_SWITCH;
    int width = 1024; // the window's size; DESKTOP asks the host for the desktop's
    int height = 768;
    bool sizeGiven = true; // a WINDOW without: see defaultWindowSize
};

// Exit status of a window the desktop can't hold, a mistake in the options.
constexpr int EXIT_BAD_OPTIONS = 2;

// Runs the show from start-up to shutdown in the working directory. Returns 0,
// after the show or after a start-up failure it has reported, or
// EXIT_BAD_OPTIONS when a WINDOW is larger than the desktop. The same as
// startShow, the host running runFrame until the show is over, and endShow.
// `startSeconds` past 0 starts the show there (see seekShow); past the end of
// the music it is a mistake in the options, reported before anything but the
// music has been opened.
int runShow(const ShowScreen& screen = {}, double startSeconds = 0.0);

// Start-up in its fixed order, then the scene objects, the scroller and the
// beat state, and the seek to `startSeconds` when past 0; false at the first
// failure, whose message has been printed. endShow() must follow either way.
bool startShow(const ShowScreen& screen = {}, double startSeconds = 0.0);
// Shutdown and the single exit path: the scene objects (if created), then the
// host, then the decoder. Returns the exit status runShow describes.
int endShow();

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
// desktopHeight: 1024x768 when that fits with room for the window's frame and
// the desktop's panels, otherwise the largest 4:3 window that does. False
// when not even the smallest window (MIN_WINDOW_WIDTH x MIN_WINDOW_HEIGHT) does.
bool defaultWindowSize(int desktopWidth, int desktopHeight, int& width, int& height);

// Sets the fixed projection and camera for a width x height target, with the
// picture in its fitted viewport; every drawing routine draws on it. Where the
// picture leaves bars, the scissor test keeps the show's drawing off them.
void setUpView(int width, int height);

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

// Paints the bars (if any) black, clears the picture's colour and depth and sets
// the render state every frame starts with: depth test, back faces culled,
// counter-clockwise front faces, lighting. Everything else, the clear colour
// included, stays as the previous frame's drawing left it.
void beginFrame();
// Paints the bars beside or above the picture black whatever the clear colour,
// and leaves the scissor box on the picture; nothing when there are no bars.
void clearBars();

// Draws and presents one frame; false once the show is over: finished, or
// ended at once by a second quit request. Nothing is drawn when the show was
// over already or a second quit request ends it.
bool runFrame();

// Runs one tick per whole TICK_BYTES in decodedBytes; the caller holds the lock.
void drainBeatTicks();

// Seeks: the whole show brought to a frame of a straight run on a fixed frame
// clock, as that run has it just before drawing the frame, without drawing
// the frames before it: every tick with its draws, the fades, the scene
// selector, every object's and the scroller's motion, the colours, the show
// clock and speed factor, the start gate, the decoder's position, and the GL
// state the skipped drawing would have left. Main thread, after startShow.

// Frames a second of the clock seeks follow: the host's fixed clock where it
// has one, otherwise 60, vyx-capture's.
double seekFrameRate();
// The frame of that clock nearest to `seconds` of show time; 0 before 0.
int64_t seekFrameAt(double seconds);
// Show time at which the start gate lets the music begin on that clock.
double playbackStartSeconds();
// Show time at which music of `musicSeconds` ends on that clock: the latest
// --start.
double musicEndSeconds(double musicSeconds);
// musicEndSeconds of the show's music (0 when its length is unknown): the end
// of a seek bar.
double showLengthSeconds();
// Brings the show to `frame` (or, past the end of the music, to the frame
// after the music ended, where the fade-out begins); a host on a fixed clock
// moves its clock there too. Returns the frame reached; -1, with nothing
// changed, when the music's length is unknown.
int64_t seekShow(int64_t frame);
// The frame loop's part of a seek: its clocks back to start-up's; one
// skipped frame's state steps at millisecond count `nowMs`; and, once the
// frames are skipped, the show time reached and the skipped clock's last
// reading, for the measuring window and the seek keys to go on from.
void resetFrameLoop();
void skipFrame(uint32_t nowMs);
void settleFrameLoop(double showMs, uint32_t skippedToMs);

// Runs the rules of beat tick beatState.tickIndex; decodedBytes >= TICK_BYTES.
void runBeatTick();

// The command line, read the same way by vyx and vyx-capture: a table of
// options; "--name value" or "--name=value" for an option that needs a value,
// only "--name=value" for one whose value may be left out; a later repeat of
// an option replaces the earlier one; and one message for the first mistake,
// naming the option and the word it could not use.
enum class OptionValue { NONE, OPTIONAL, REQUIRED };
struct OptionRule {
    OptionValue value = OptionValue::NONE;
    // Takes the option's value (empty when none was given); returns "", or
    // what is wrong with the value, which the message puts after the name.
    std::function<std::string(const std::optional<std::string>& value)> apply;
};
using OptionTable = std::map<std::string, OptionRule>;
// An option without a value, which runs `set`.
OptionRule flagOption(std::function<void()> set);
// An option that needs a value, given to `set` as it was written.
OptionRule valueOption(std::function<std::string(const std::string& value)> set);
// Applies each argument's rule in order; returns the first mistake's message,
// or "" when every argument was used.
std::string applyOptions(const std::vector<std::string>& args, const OptionTable& table);

// `text` as a whole number, every character of it; false for anything else.
bool parseWholeNumber(const std::string& text, int64_t& value);
// `text` as WIDTHxHEIGHT, two whole numbers of 1 or more; false for anything else.
bool parseSize(const std::string& text, int& width, int& height);
// `text` in single quotes, the way messages show a word they could not use.
std::string quoted(const std::string& text);
// `text` as a time of the show: seconds ("200", "12.5") or minutes and
// seconds ("3:20", "3:20.5"), 0 or more; false for anything else.
bool parseShowTime(const std::string& text, double& seconds);
// `seconds` as m:ss.ss, the way messages give a time of the show.
std::string formatShowTime(double seconds);

// What vyx's command line asks for.
struct ShowOptions {
    ShowScreen screen;
    std::string dataDir; // --data: the folder to read the data files from; "" for the default
    double startSeconds = 0.0; // where the show starts, in seconds of show time
    bool help = false;
    bool version = false;
};
// The outcome of parsing: `error` is empty exactly when `options` holds.
struct ParsedShowOptions {
    ShowOptions options;
    std::string error;
};
// Smallest window --window accepts.
constexpr int MIN_WINDOW_WIDTH = 320;
constexpr int MIN_WINDOW_HEIGHT = 240;
// Parses vyx's arguments after the program name; no arguments is the show as
// it always was (MODE_SWITCH at 1024x768).
ParsedShowOptions parseShowOptions(const std::vector<std::string>& args);
// What --help and --version print; --help names `installedDir`, the data
// installed with the program ("" for none).
std::string showHelpText(const std::string& installedDir);
std::string showVersionText();

// The data folder installed with the running program: `fromExecutable`, the
// path from the executable's folder to it, when it holds zove.ogg; ""
// otherwise, as for a program run from its build tree.
std::string installedDataDir(const std::string& fromExecutable);
// The folder vyx and vyx-capture read the show's data from: `given` (--data)
// when not empty; otherwise the working folder when it holds zove.ogg;
// otherwise the installed data when there is any; otherwise the working
// folder, where the show will report its missing music.
std::string chooseDataDir(const std::string& given, const std::string& fromExecutable);
// That rule in the words both programs' --help print, naming `installedDir`.
std::string dataFolderRule(const std::string& installedDir);
// Empty when the show can enter `dir` and read it; otherwise the message
// ("cannot read the data folder DIR: REASON"), a mistake in the options.
std::string dataFolderProblem(const std::string& dir);
// After the show has stopped in the working folder: "" when its music is
// there and readable, otherwise a line, after the show's own message, that
// says where `program` looked and how to name another folder.
std::string missingMusicHint(const std::string& program);

// Lets a caller watch the show (the capture tool's trace): called on the main
// thread after each tick's rules have run and after each presented frame.
struct ShowObserver {
    std::function<void()> afterTick;
    std::function<void()> afterFrame;
};
void observeShow(ShowObserver observer);
