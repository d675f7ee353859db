// The host contract: every service the show needs from the machine, and
// nothing else. Three hosts implement it, each in a folder of its own and
// chosen at link time: SDL 1.2 (sdl/, the real program), a headless one
// (headless/: EGL on Mesa's software renderer, a virtual clock and a virtual
// audio device) for tests and capture, and the browser (web/, built with
// Emscripten). A host's own services live in its folder's header, which the
// show never includes. Another host is one new folder implementing this
// header; the data files are opened by data_file.cpp, the same for every host,
// and fixed_clock_audio.h is the audio device of the hosts without a sound card.
#pragma once

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace platform {

// The one audio format of the show: what the callback fills, what every host's
// device plays, and what every file made from the show's sound holds. Signed
// 16-bit little-endian samples, stereo interleaved left then right.
constexpr int AUDIO_RATE = 44100;          // sample frames a second
constexpr int AUDIO_CHANNELS = 2;
constexpr int AUDIO_SAMPLE_BYTES = 2;      // one 16-bit sample
constexpr int AUDIO_FRAME_BYTES = AUDIO_CHANNELS * AUDIO_SAMPLE_BYTES;
constexpr int AUDIO_BYTES_PER_SECOND = AUDIO_RATE * AUDIO_FRAME_BYTES;
constexpr int AUDIO_BUFFER_FRAMES = 1024;  // sample frames of one device buffer
constexpr int AUDIO_BUFFER_BYTES = AUDIO_BUFFER_FRAMES * AUDIO_FRAME_BYTES;
// How long one device buffer plays, in milliseconds.
constexpr double AUDIO_BUFFER_MS = AUDIO_BUFFER_FRAMES * 1000.0 / AUDIO_RATE;
// When buffer `index` (from 0) plays on a device unpaused at `startMs`: the
// buffers follow each other without gaps.
constexpr double audioBufferDueMs(double startMs, int64_t index) {
    return startMs + double(index) * AUDIO_BUFFER_MS;
}

// Brings up audio and video; false when the host can't (lastError() says why).
bool init();
// Registers shutdown() to run at process exit as well; calling it twice is harmless.
void shutdownAtExit();
// Closes the audio device (its callback has stopped once this returns) and the
// window with its GL context. Safe to call more than once.
void shutdown();
// Text of the last failure of this layer.
const char* lastError();

// Called on the host's audio thread with the audio lock held: fill `len`
// bytes in the show's audio format. The host presets the buffer to silence.
using AudioCallback = void (*)(void* userData, uint8_t* buffer, int len);
// Opens the device paused, in the show's audio format, AUDIO_BUFFER_FRAMES a
// buffer. False when it can't be opened.
bool openAudio(AudioCallback callback, void* userData);
// Pauses or resumes the device; once resumed the callback runs as buffers come due.
void pauseAudio(bool paused);
// A viewer's pause of the device, and the sound going on again: where a
// sound card plays it, the sound ramps down over the buffer in hand and up
// again when it goes on, so that it doesn't click; the callback is then not
// run until it goes on. A host without a sound card pauses at once. Main thread.
void holdAudio(bool held);
// The level, 0 to 100 %, at which the device plays what the callback fills;
// 100 at the start. A sound card plays it as heard (the percent's cube, 50 %
// an eighth), each change ramped over a few milliseconds. The callback's
// bytes themselves stay as they are: a host whose bytes go to files plays
// them whole. Main thread.
void setVolume(int percent);
// While held, the audio callback is not running and will not start.
void lockAudio();
void unlockAudio();

enum class GlAttribute { RED_SIZE, GREEN_SIZE, BLUE_SIZE, DEPTH_SIZE, DOUBLEBUFFER, SWAP_CONTROL };
// Requests a framebuffer property before the window opens; false when refused.
bool setGlAttribute(GlAttribute attribute, int value);
// The desktop's current resolution, asked before a window opens; false when
// the host can't tell (lastError() says why).
bool desktopSize(int& width, int& height);
enum class WindowMode {
    FULL_SCREEN, // borderless over the whole screen, the display switched to its size if need be
    FRAMED,      // an ordinary window with the desktop's frame
};
// Opens the width x height window with its GL context made current; false
// when the mode can't be set.
bool openWindow(int width, int height, int bitsPerPixel, WindowMode mode);
// Switches the open window, while the show runs, to `mode` at width x height
// (full screen at the desktop's size, or framed); false, the window as it was,
// when the host can't (lastError() says why). `newContext` says whether the
// GL context is a new one, holding nothing: the show then loads its textures
// and sets its view again. The browser's page switches to its own full-screen
// mode instead, keeping the canvas and its context.
bool switchWindow(int width, int height, WindowMode mode, bool& newContext);
void setCaption(const char* title);
void hideCursor();
// The display's refresh as the hosts take it: SDL 1.2 can't read it, so the
// common 60 Hz.
constexpr double DISPLAY_REFRESH_HZ = 60.0;
// Presents the frame just drawn. Where the GL presents at once instead of
// waiting for the display (swap control refused or ignored, as on llvmpipe
// under X), the desktop host holds frames to the display's refresh, so that
// no core is spent on frames nobody sees: it waits for the GL's work, then
// for the frame's place on a grid of refreshes, and presents (a frame late
// for its place at once, the grid starting again from it).
void swapBuffers();
// Whether the window can be seen, as the last pollInput found it: false
// while it is iconified. A host that can't tell says true.
bool windowShown();
// Lets a frame that was not drawn, the window hidden, take its time as a
// presented one would: the desktop host waits for the frame's place on the
// refresh grid, a host on a fixed clock moves its clock a frame.
void passFrameUnseen();

// What the viewer asked for since the last poll. A held key repeats as
// presses of its own for the keys that jump or step (the arrows, '.', ',',
// 9 and 0) only.
struct Input {
    bool escape = false;           // Escape or q down or pressed, or a quit request
    int quitPresses = 0;           // new presses of Escape or q, and quit requests
    bool quitNow = false;          // the host's own end at once (its page closing)
    bool togglePause = false;      // Space
    int seekSteps = 0;             // Right presses less Left presses: short jumps
    int longSeekSteps = 0;         // Up presses less Down presses: long jumps
    int chapterSteps = 0;          // Page Down presses less Page Up presses
    bool toStart = false;          // Home
    double seekTo = -1.0;          // seconds of show time to go to (a seek bar); negative none
    int frameSteps = 0;            // '.' presses less ',' presses
    bool screenshot = false;       // s
    int fullScreenPresses = 0;     // f presses and double-clicks
    bool toggleMute = false;       // m
    int volumeSteps = 0;           // '0' presses and wheel turns up less '9' presses and turns down
    int resizedWidth = 0;          // the window's new size in pixels where the host resized it
    int resizedHeight = 0;         // (the browser's canvas following its page); 0 none
    bool redraw = false;           // the window's picture was lost (uncovered, or changed)
    bool operator==(const Input&) const = default;
};
// The keys every host reads into Input, as a video player's, with what each
// asks the show for: the one list --help, the manual page, the README and the
// browser's page show.
struct KeyHelp {
    const char* keys;
    const char* meaning;
};
constexpr KeyHelp KEY_HELP[] = {
    {"Space", "pause, and go on again"},
    {"Left, Right", "jump 10 seconds back or forward, again while held"},
    {"Down, Up", "jump 60 seconds back or forward, again while held"},
    {"Page Up, Page Down", "jump to the previous or the next scene"},
    {"Home", "go back to the start"},
    {"., ,", "pause on the next or the previous frame, again while held"},
    {"s", "save the picture on show as a PNG"},
    {"f", "switch between full screen and a window (or double-click)"},
    {"m", "mute, and sound again"},
    {"9, 0", "sound down or up by 10 % (or the mouse wheel)"},
    {"Escape, q", "fade out and end the show; pressed again, end it at once"},
};

// Reads the keyboard state without dispatching any other window event.
Input pollInput();
// Waits until the viewer does something or the window needs its picture
// again (what the next pollInput reads), or `timeoutMs` have passed; for a
// show with nothing to draw, so that it takes no time of the machine's.
// A host whose page paces the frames itself returns at once.
void awaitInput(uint32_t timeoutMs);
// awaitInput's timeout when nothing is due: until the viewer does something.
constexpr uint32_t UNTIL_INPUT = UINT32_MAX;

// Opens a data file of the show (the music, a picture, the font, a model) for
// reading, `mode` as for fopen. Null, as when the file is missing, when it is
// not a regular file: a folder, a FIFO or a device is no data, and opening
// one never waits (for a FIFO's writer, say).
std::FILE* openDataFile(const char* name, const char* mode);

// Milliseconds since an arbitrary start; wraps at 2^32.
uint32_t milliseconds();
// Milliseconds since an arbitrary start, to a fraction of one, on the
// machine's own steady clock even where milliseconds() is virtual: for
// measuring how long frames take, never for the show's timeline.
double preciseMs();
void wait(uint32_t ms);

// Where the show stands, for a host that shows a seek bar; the others ignore it.
struct ShowPlace {
    double seconds = 0.0;       // show time of the frame on show
    double lengthSeconds = 0.0; // up to the end of the music
    int64_t frame = 0;          // the frame of the show's frame grid nearest to `seconds`
    const char* text = "";      // both times as the player writes them: "3:20 / 4:18"
    bool paused = false;
    bool muted = false;
    int volume = 100;           // percent, muted or not
    int64_t actions = 0;        // the viewer's pauses, jumps, steps and level changes so far
};
// Called each frame. True when the host shows it itself (the browser's seek
// bar), so that the show need not draw the time over its picture.
bool showPosition(const ShowPlace& place);

// Saves a picture of the show, `rgb` rows bottom first, as a PNG file called
// `name` in `dir` (the browser's page offers it as a download instead),
// never replacing a file that is there; false with the reason in `error`.
bool savePicture(const std::string& dir, const std::string& name, int width, int height,
                 const std::vector<uint8_t>& rgb, std::string& error);

// The frame grid of the show's timeline: vyx-capture's frames by default, the
// browser page's check clock, and where every seek and start time lands on a
// host that runs on the real clock.
constexpr int GRID_FRAMES_PER_SECOND = 60;
// Where `frame` (from 0) starts on a fixed clock of `framesPerSecond`, in
// milliseconds, and the millisecond count a host on that clock reads during
// it: rounded down, wrapping at 2^32.
constexpr double fixedClockFrameMs(int64_t frame, double framesPerSecond) {
    return double(frame) * (1000.0 / framesPerSecond);
}
constexpr uint32_t fixedClockMs(int64_t frame, double framesPerSecond) {
    return uint32_t(uint64_t(fixedClockFrameMs(frame, framesPerSecond)) & 0xFFFFFFFFu);
}
// The frame of such a clock nearest to `seconds`; 0 before 0.
inline int64_t fixedClockFrameAt(double seconds, double framesPerSecond) {
    return seconds <= 0.0 ? 0 : std::llround(seconds * framesPerSecond);
}

// Frames a second of the host's fixed frame clock, one frame per swap (the
// headless host, the browser page's check clock); 0 for a host on the real
// clock.
double fixedFrameRate();
// A seek has brought the show to `frame` of a straight run on the fixed frame
// clock, where the audio device was unpaused at `audioStartMs` (negative: not
// yet) and has played `buffersPlayed` buffers. A host on the fixed clock moves
// its clock and its device there; a host on the real clock keeps its own.
void seekFrameClock(int64_t frame, double audioStartMs, int64_t buffersPlayed);

// Runs the show's frames: calls `frame` once a frame until it returns false,
// then `finish` once. The desktop and headless hosts loop and return after
// `finish`; the browser's page calls `frame` once per animation frame and
// returns at once, the page keeping the show going. Closing the page there
// ends the show at once: the pending frame returns false (its quit request
// ends the show, there is no page left to fade) and `finish` runs.
void runFrames(bool (*frame)(), void (*finish)());

} // namespace platform
