// The show driver: the command line, start-up and shutdown, the picture
// fitted 4:3 into its window, the frame loop with its two time bases (speed
// factor and show clock), and the beat sequencer that turns decoded music
// into the show's choreography. Main thread only. What only the driver's own
// rooms share lives in their private headers: the frame step, the seek, the
// viewer's controls.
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

// The scroller: its state starts with the show's, driven by the frame step
// and the ticks.
extern Scroller scroller;

// The current clear colour, as the last tick (or start-up) set it; GL's clear
// colour follows it.
extern float clearColour[4];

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

// How the viewer's player starts: the sound's level, whether the show plays
// again from the start once its music is over, where its pictures go, the
// render scale and the frame-time log.
struct PlayerSettings {
    int volume = 100; // percent of the show's sound the device plays, 0 to 100
    bool muted = false;
    bool loop = false;
    std::string pictureDir = "."; // where screenshots go: the folder the viewer started in
    // The share of the picture's width and height the 3D picture is drawn at;
    // RENDER_SCALE_AUTO follows the frame times where the picture is larger
    // than 1024x768.
    double renderScale = 1.0;
    std::string frameTimesFile; // the frame-time log's path; "" none
};
constexpr double RENDER_SCALE_AUTO = 0.0;

// Everything a run of the show is started with.
struct ShowStart {
    ShowScreen screen;
    double startSeconds = 0.0; // where the show starts, in seconds of show time
    PlayerSettings player;
};

// Exit status of a window the desktop can't hold, a mistake in the options.
constexpr int EXIT_BAD_OPTIONS = 2;

// Runs the show from start-up to shutdown in the working directory. Returns 0,
// after the show or after a start-up failure it has reported, or
// EXIT_BAD_OPTIONS when a WINDOW is larger than the desktop or the start time
// lies past the music's end (see startProblem). The same as startShow, the
// host running runFrame until the show is over, and endShow.
int runShow(const ShowStart& start = {});

// Start-up in its fixed order, then the show's state at its start, and past
// 0 the show brought to the start time on the frame grid; false at the first
// failure, whose message has been printed. endShow() must follow either way.
bool startShow(const ShowStart& start = {});
// Shutdown and the single exit path: the scene objects (if created), then the
// host, then the decoder. Returns the exit status runShow describes.
int endShow();

// Draws and presents one frame, after the viewer's keys; false once the show
// is over: finished, or ended at once by a second quit request. Nothing is
// drawn when the show was over already or a second quit request ends it.
bool runFrame();

// The show's timeline. Seeks and start times land on a grid of frames: the
// host's fixed clock where it has one, otherwise GRID_FRAMES_PER_SECOND.
double gridFrameRate();
// The frame of the grid nearest to `seconds` of show time; 0 before 0.
int64_t frameAt(double seconds);
// Show time at which the start gate lets the music begin on the grid.
double musicStartSeconds();
// Show time at which music of `musicSeconds` ends on the grid: the latest start.
double musicEndSeconds(double musicSeconds);
// Empty when the show can start at `startSeconds` with music of
// `musicSeconds` (negative: of unknown length); otherwise the message: the
// music's length is needed to start past 0, and the start must not lie past
// its end. A mistake in the options of either program.
std::string startProblem(double startSeconds, double musicSeconds);

// Lets a caller watch the show (the capture tool's trace): called on the main
// thread after each tick's rules have run and after each presented frame.
struct ShowObserver {
    std::function<void()> afterTick;
    std::function<void()> afterFrame;
};
void observeShow(ShowObserver observer);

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
// `seconds` of show time as minutes and seconds with `decimals` digits after
// the point: "3:20.00" as messages give a time, "3:20" as a player shows it.
std::string formatShowTime(double seconds, int decimals = 2);

// What vyx's command line asks for.
struct ShowOptions {
    ShowStart start;
    std::string dataDir; // --data: the folder to read the data files from; "" for the default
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
// What --help prints; it names `installedDir`, the data installed with the
// program ("" for none).
std::string showHelpText(const std::string& installedDir);
// What --version prints for `program` (vyx, vyx-capture): its name and the
// show's version, on one line.
std::string versionText(const std::string& program);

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
