// The SDL 1.2 host: the real program's window, audio thread, clock and
// keyboard. Only the hosts under platform/ include SDL.
#include "platform/platform.h"
#include "platform/device_level.h"
#include "platform/png_file.h"
#include "platform/sdl/refresh_grid.h"
#include "platform/sdl/sdl_common.h"

#include <GL/gl.h>
#include <SDL/SDL.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <ctime>

namespace platform {

namespace {

EventReader events;
// Shown while it moves in a window, hidden again once it has rested a while.
constexpr uint32_t POINTER_REST_MS = 1000;
bool pointerShown = false;
uint32_t pointerMovedMs = 0;

// The show's callback, and the level the device plays what it fills at.
AudioCallback showCallback = nullptr;
DeviceLevel level;

void playAtLevel(void* userData, Uint8* buffer, int len) {
    if (level.wantsSound()) {
        showCallback(userData, buffer, len);
    }
    level.apply(buffer, len);
}

// Frames held to the display's refresh where the GL doesn't wait for it.
RefreshGrid refreshGrid(1000.0 / DISPLAY_REFRESH_HZ);

void sleepUntil(double ms) {
    const double now = preciseMs();
    if (ms > now) {
        const double wait = ms - now;
        timespec span{time_t(wait / 1000.0), long(std::fmod(wait, 1000.0) * 1e6)};
        nanosleep(&span, nullptr);
    }
}

// Before a swap where frames are held: the frame's work done, then its place
// on the refresh grid, so that it is presented when the display shows it
// rather than when its work happened to end.
void waitForRefresh() {
    if (refreshGrid.holds()) {
        glFinish();
        sleepUntil(refreshGrid.placeFor(preciseMs()));
    }
}

// A framed window the window manager may resize and maximise.
Uint32 videoFlags(WindowMode mode) {
    return mode == WindowMode::FULL_SCREEN ? SDL_OPENGL | SDL_NOFRAME | SDL_FULLSCREEN
                                           : SDL_OPENGL | SDL_RESIZABLE;
}

// The window as it is, for a switch that fails to go back to.
struct OpenWindow {
    int width = 0;
    int height = 0;
    int bitsPerPixel = 0;
    WindowMode mode = WindowMode::FULL_SCREEN;
};
OpenWindow window;

SDL_GLattr sdlAttribute(GlAttribute attribute) {
    switch (attribute) {
    case GlAttribute::RED_SIZE: return SDL_GL_RED_SIZE;
    case GlAttribute::GREEN_SIZE: return SDL_GL_GREEN_SIZE;
    case GlAttribute::BLUE_SIZE: return SDL_GL_BLUE_SIZE;
    case GlAttribute::DEPTH_SIZE: return SDL_GL_DEPTH_SIZE;
    case GlAttribute::DOUBLEBUFFER: return SDL_GL_DOUBLEBUFFER;
    case GlAttribute::SWAP_CONTROL: return SDL_GL_SWAP_CONTROL;
    }
    return SDL_GL_RED_SIZE;
}

} // namespace

bool init() {
    // Only the X11 driver offers OpenGL here. Left to choose, SDL would fall
    // back without a display to a text-mode driver that takes over the terminal
    // before the window fails; a driver the person chose is kept.
    setenv("SDL_VIDEODRIVER", "x11", 0);
    // The desktop tells the show's window apart by its class, as its
    // launcher's entry names it (StartupWMClass); the caption is the show's.
    setenv("SDL_VIDEO_X11_WMCLASS", "vyx", 0);
    if (SDL_Init(SDL_INIT_AUDIO | SDL_INIT_VIDEO) != 0) {
        return false;
    }
    // A held key repeats after the usual half second, 30 times a second;
    // the events tell the keys that take repeats from the others.
    constexpr int REPEATS_PER_SECOND = 30;
    SDL_EnableKeyRepeat(SDL_DEFAULT_REPEAT_DELAY, 1000 / REPEATS_PER_SECOND);
    return true;
}

void shutdownAtExit() { std::atexit(SDL_Quit); }

void shutdown() { SDL_Quit(); }

const char* lastError() { return SDL_GetError(); }

bool openAudio(AudioCallback callback, void* userData) {
    showCallback = callback;
    SDL_AudioSpec desired = showAudioSpec(playAtLevel, userData);
    // No obtained format: SDL converts to the hardware's format itself.
    return SDL_OpenAudio(&desired, nullptr) >= 0;
}

void pauseAudio(bool paused) { SDL_PauseAudio(paused ? 1 : 0); }
void holdAudio(bool held) { level.hold(held); }
void setVolume(int percent) { level.setPercent(percent); }
void lockAudio() { SDL_LockAudio(); }
void unlockAudio() { SDL_UnlockAudio(); }

bool setGlAttribute(GlAttribute attribute, int value) {
    return SDL_GL_SetAttribute(sdlAttribute(attribute), value) == 0;
}

bool desktopSize(int& width, int& height) {
    // Before the first SDL_SetVideoMode this is the display's mode as it is.
    const SDL_VideoInfo* info = SDL_GetVideoInfo();
    if (info == nullptr || info->current_w <= 0 || info->current_h <= 0) {
        SDL_SetError("the video driver does not tell the desktop's size");
        return false;
    }
    width = info->current_w;
    height = info->current_h;
    return true;
}

bool openWindow(int width, int height, int bitsPerPixel, WindowMode mode) {
    if (SDL_SetVideoMode(width, height, bitsPerPixel, videoFlags(mode)) == nullptr) {
        return false;
    }
    window = {width, height, bitsPerPixel, mode};
    return true;
}

// SDL 1.2 makes a new window and GL context for every video mode.
bool switchWindow(int width, int height, WindowMode mode, bool& newContext) {
    newContext = true;
    const OpenWindow before = window;
    if (openWindow(width, height, before.bitsPerPixel, mode)) {
        return true;
    }
    const std::string why = SDL_GetError();
    if (!openWindow(before.width, before.height, before.bitsPerPixel, before.mode)) {
        return false;
    }
    SDL_SetError("%s", why.c_str());
    return false;
}

void setCaption(const char* title) { SDL_WM_SetCaption(title, nullptr); }
void hideCursor() {
    SDL_ShowCursor(SDL_DISABLE);
    pointerShown = false;
}
void swapBuffers() {
    waitForRefresh();
    SDL_GL_SwapBuffers();
    refreshGrid.presentedFreely(preciseMs());
}

bool windowShown() { return (SDL_GetAppState() & SDL_APPACTIVE) != 0; }

// Nothing to present: the frame only takes its place on the grid, whether or
// not the GL would wait for the display, since a hidden window has none to wait for.
void passFrameUnseen() { sleepUntil(refreshGrid.placeFor(preciseMs())); }

Input pollInput() {
    Input input;
    events.read(input, true);
    if (SDL_GetKeyState(nullptr)[SDLK_ESCAPE]) {
        input.escape = true;
    }
    // SDL 1.2 on X11 resizes a framed window in place, its GL context kept.
    if (input.resizedWidth > 0 && input.resizedHeight > 0 &&
        !openWindow(input.resizedWidth, input.resizedHeight, window.bitsPerPixel, window.mode)) {
        input.resizedWidth = input.resizedHeight = 0;
    }
    const uint32_t now = SDL_GetTicks();
    if (events.pointerMoved() && window.mode == WindowMode::FRAMED) {
        SDL_ShowCursor(SDL_ENABLE);
        pointerShown = true;
        pointerMovedMs = now;
    } else if (pointerShown && now - pointerMovedMs >= POINTER_REST_MS) {
        SDL_ShowCursor(SDL_DISABLE);
        pointerShown = false;
    }
    return input;
}

void awaitInput(uint32_t timeoutMs) {
    // SDL 1.2 has no wait with a timeout; its own SDL_WaitEvent looks every
    // 10 ms too.
    constexpr uint32_t LOOK_MS = 10;
    const uint32_t start = SDL_GetTicks();
    for (;;) {
        SDL_PumpEvents();
        SDL_Event event;
        if (SDL_PeepEvents(&event, 1, SDL_PEEKEVENT, SDL_ALLEVENTS) > 0) {
            return;
        }
        const uint32_t waited = SDL_GetTicks() - start;
        if (waited >= timeoutMs) {
            return;
        }
        SDL_Delay(std::min(LOOK_MS, timeoutMs - waited));
    }
}

uint32_t milliseconds() { return SDL_GetTicks(); }
void wait(uint32_t ms) { SDL_Delay(ms); }

// A window has no seek bar: the show draws the time itself.
bool showPosition(const ShowPlace&) { return false; }

bool savePicture(const std::string& dir, const std::string& name, int width, int height,
                 const std::vector<uint8_t>& rgb, std::string& error) {
    return savePicturePng(dir, name, width, height, rgb, error);
}

double fixedFrameRate() { return 0.0; }
// The real clock and SDL's device go on as they are; the show repositions the decoder.
void seekFrameClock(int64_t, double, int64_t) {}

void runFrames(bool (*frame)(), void (*finish)()) {
    while (frame()) {
    }
    finish();
}

} // namespace platform
