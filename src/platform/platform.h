// The host contract: every service the show needs from the machine, and
// nothing else. Three hosts implement it, chosen at link time: SDL 1.2
// (platform_sdl.cpp, the real program), a headless one (platform_headless.cpp:
// EGL on Mesa's software renderer, a virtual clock and a virtual audio device)
// for tests and capture, and the browser (web/platform_web.cpp, built with
// Emscripten). Another host is one new file implementing this header; the data
// files are opened by data_file.cpp, the same for every host.
#pragma once

#include <cstdint>
#include <cstdio>
#include <functional>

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
void setCaption(const char* title);
void hideCursor();
// Presents the frame just drawn.
void swapBuffers();

// What the viewer asked for since the last poll.
struct Input {
    bool escape = false;  // Escape down or pressed, or a first quit request
    bool quitNow = false; // a second quit request: end at once
};
// Reads the keyboard state without dispatching any other window event.
Input pollInput();

// Opens a data file of the show (the music, a picture, the font, a model) for
// reading, `mode` as for fopen. Null, as when the file is missing, when it is
// not a regular file: a folder, a FIFO or a device is no data, and opening
// one never waits (for a FIFO's writer, say).
std::FILE* openDataFile(const char* name, const char* mode);

// Milliseconds since an arbitrary start; wraps at 2^32.
uint32_t milliseconds();
void wait(uint32_t ms);

// Controls of the headless host only; the SDL host does not provide them.
namespace headless {

// Receives every audio buffer the callback filled, with the virtual time in
// milliseconds at which the device plays it.
using AudioSink = std::function<void(const uint8_t* bytes, int len, double playMs)>;

struct Settings {
    double framesPerSecond = 60.0; // the virtual clock advances 1000/fps ms per swap
    // Mesa's software renderer (llvmpipe), so that frames are the same on every
    // machine; false takes the machine's default GL device, a GPU if it has one.
    bool softwareRendering = true;
    int64_t escapeAtFrame = -1;      // the Escape key is pressed at this swap count; -1 never
    AudioSink audioSink;             // may be empty
    std::function<void()> afterSwap; // runs after each swap, once the due audio has played
    // Pixels of the surface to one pixel of the picture made from it (a
    // supersampled capture): lines are drawn this many pixels wide, so that
    // they keep their weight once the picture is filtered down.
    int supersample = 1;

    // Failures on demand, for the start-up tests; by default nothing fails.
    // Asked for every GL attribute request in turn; false refuses it. Empty grants all.
    std::function<bool(GlAttribute attribute, int value)> grantGlAttribute;
    bool refuseWindow = false; // openWindow fails as a refused video mode does
    bool leaveGlError = false; // openWindow leaves a real GL error (invalid enum) pending
};

// Must be called before init(); the host keeps a copy.
void configure(const Settings& settings);
// Whether the GL device the settings choose can draw on a width x height
// surface: makes one, then takes it down again. False with the reason in
// lastError(). Call before the window opens.
bool canDraw(int width, int height);
// Swaps so far: the number of frames presented.
int64_t frameCount();
// Virtual time of the next frame, in milliseconds (not wrapped).
double virtualMs();
// Virtual time at which the audio device was unpaused; negative while paused.
double audioStartMs();

} // namespace headless

// Controls of the browser host only. There the desktop is the page's window
// (desktopSize gives its size in device pixels) and the window is the page's
// canvas, in any WindowMode.
namespace web {

// Calls `frame` once per animation frame of the page until it returns false,
// then `finish` once. Returns at once: the page, not a loop, keeps the show
// going. Closing the page ends the show at once: the pending frame returns
// false (its quit request ends the show, there is no page left to fade), and
// `finish` runs.
void runFrames(bool (*frame)(), void (*finish)());

} // namespace web

} // namespace platform
