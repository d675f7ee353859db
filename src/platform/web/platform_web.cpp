// The browser host: SDL 1.2 as Emscripten provides it (a WebGL canvas, Web
// Audio fed through the SDL audio callback, the page's key events), and the
// page's animation frames in place of a frame loop. The desktop is the page's
// window (desktopSize gives its size in device pixels) and the window is the
// page's canvas, in any WindowMode, sized to the canvas's box on the page in
// device pixels and following it. Single-threaded: the audio callback runs
// between frames on the page's own thread. Without Web Audio the show plays
// on a silent device of its own, on the real clock. For checks, the page can
// ask for a fixed frame clock instead (see fixedClockFrames). What the page
// is told and asked goes through Module's on... and pending... members, which
// index.html and page.js describe.
#include "platform/device_level.h"
#include "platform/fixed_clock_audio.h"
#include "platform/platform.h"
#include "platform/sdl/sdl_common.h"
#include "platform/web/gl_compat.h"

#include <SDL/SDL.h>
#include <emscripten/emscripten.h>
#include <emscripten/html5.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

// The canvas's box on the page, in device pixels: the window the show draws.
// Its size in CSS pixels is measured once, then kept as the browser tells of
// each change (a resize, a rotation, full screen), so that no frame waits
// for the page's layout to be worked out; the pixel ratio (a zoom, another
// screen) is read as it is now.
EM_JS(void, canvasBoxPixels, (int* width, int* height), {
    if (!Module.canvasBox) {
        const box = Module.canvas.getBoundingClientRect();
        Module.canvasBox = {width: box.width, height: box.height};
        new ResizeObserver((entries) => {
            const size = entries[entries.length - 1].contentRect;
            Module.canvasBox = {width: size.width, height: size.height};
        }).observe(Module.canvas);
    }
    const ratio = window.devicePixelRatio || 1;
    HEAP32[width >> 2] = Math.round(Module.canvasBox.width * ratio);
    HEAP32[height >> 2] = Math.round(Module.canvasBox.height * ratio);
});

namespace platform {

namespace {

AudioCallback showCallback = nullptr;

// The fixed frame clock, asked for by the page's ?frames=N: the show runs up
// to frame N-1 (counted from the show's start, whatever the page seeks to) as
// fast as the page draws them, on a clock that advances one 60th of a second
// per frame, with a silent device that plays each buffer as it comes due on
// that clock, as the headless host does; then it stops with frame N-1 on the
// canvas. 0: the real clock and the real sound.
int fixedClockFrames = 0;
// Frames run on the fixed clock so far, and how many run in one animation
// frame: the page shows only the last one of them.
int fixedClockFramesRun = 0;
constexpr int FIXED_CLOCK_FRAMES_PER_CALL = 8;
// The device of the fixed clock, and of a page without Web Audio, where it
// plays into silence on the real clock.
FixedClockAudio fixedClockAudio;
bool noWebAudio = false;
bool ownDevice() { return fixedClockFrames > 0 || noWebAudio; }

bool (*frameStep)() = nullptr;
void (*finishShow)() = nullptr;
bool showOver = false;
// Set when the page is about to go away; the next poll ends the show at once.
bool pageClosing = false;

// The level the page plays the show's sound at.
DeviceLevel level;
EventReader events;
// Buffers of 23 ms queued ahead: as Emscripten's SDL has it in view, and
// while the page is hidden, a second and a half's worth.
constexpr int SHOWN_QUEUED_BUFFERS = 5;
constexpr int HIDDEN_QUEUED_BUFFERS = 64;
// Emscripten's SDL_PauseAudio can leave a timer of its audio pump behind,
// which then runs the callback in a tight loop and throws the sound away: the
// music would run to its end while paused. So the device is started once and
// never paused again; while the show holds its sound, the pump gets silence
// and the show's callback isn't run.
bool soundHeld = true;
bool deviceStarted = false;

// Emscripten hands the callback the same buffer every time, still holding the
// last buffer's sound; the contract promises silence where the show writes nothing.
void presetSilence(void* userData, Uint8* buffer, int len) {
    std::memset(buffer, 0, size_t(len));
    if (!soundHeld) {
        showCallback(userData, buffer, len);
        level.apply(buffer, len);
    }
}

double fixedClockNowMs() { return fixedClockFrameMs(fixedClockFramesRun, GRID_FRAMES_PER_SECOND); }
double ownDeviceNowMs() { return fixedClockFrames > 0 ? fixedClockNowMs() : emscripten_get_now(); }

// Emscripten's SDL audio queues a few buffers ahead from timers and animation
// frames. A hidden tab has no animation frames and its timers run once a
// second (when the browser is muted, at least), so while the page is hidden
// the queue is made deep enough to last from one to the next: otherwise the
// music would play a few buffers a second, the show crawling along with it.
// Back in view the queue is short again, so that a pause or the level acts
// at once. This reaches into Emscripten's SDL (its SDL.audio), and is the
// one place that does; an Emscripten without it leaves the queue as it is.
void keepSoundWhileHidden() {
    static bool kept = false;
    if (kept) {
        return;
    }
    kept = true;
    EM_ASM(
        {
            const queue = () => {
                if (typeof SDL !== 'undefined' && SDL.audio) {
                    SDL.audio.numSimultaneouslyQueuedBuffers = document.hidden ? $0 : $1;
                }
            };
            document.addEventListener('visibilitychange', queue);
            queue();
        },
        HIDDEN_QUEUED_BUFFERS, SHOWN_QUEUED_BUFFERS);
}

void runOneFrame() {
    if (noWebAudio) {
        fixedClockAudio.playDue(ownDeviceNowMs(), {});
    }
    if (showOver || frameStep()) {
        return;
    }
    showOver = true;
    emscripten_cancel_main_loop();
    finishShow();
}

void runFixedClockFrames() {
    for (int i = 0; i < FIXED_CLOCK_FRAMES_PER_CALL && !showOver; ++i) {
        runOneFrame();
        ++fixedClockFramesRun;
        fixedClockAudio.playDue(fixedClockNowMs(), {});
        if (!showOver && fixedClockFramesRun >= fixedClockFrames) {
            showOver = true;
            emscripten_cancel_main_loop();
            EM_ASM({
                if (Module.onFramesDone) {
                    Module.onFramesDone();
                }
            });
        }
    }
}

const char* onPageClosing(int, const void*, void*) {
    pageClosing = true;
    // No animation frame comes after this: the show ends in this one.
    runOneFrame();
    return nullptr; // no "leave this page?" question
}

} // namespace

// The page may start the show again once it is over ("Play again"): each
// start begins from a host as new.
bool init() {
    frameStep = nullptr;
    finishShow = nullptr;
    showOver = false;
    pageClosing = false;
    soundHeld = true;
    deviceStarted = false;
    noWebAudio = false;
    fixedClockFramesRun = 0;
    fixedClockAudio = FixedClockAudio();
    fixedClockFrames = EM_ASM_INT({ return Module.fixedClockFrames || 0; });
    return SDL_Init(SDL_INIT_AUDIO | SDL_INIT_VIDEO) == 0;
}

// A page has no process exit: closing it ends the show through runFrames.
void shutdownAtExit() {}

void shutdown() {
    // Emscripten's SDL_Quit leaves the audio device running, which would go on
    // calling the callback after the decoder it reads from is gone.
    SDL_CloseAudio();
    fixedClockAudio.close();
    // Lets the page say that the show is over, or that it never started, and
    // why: the page passes the failed start-up's message on, but its
    // console takes whole lines, and the show's messages end without one.
    const int played = frameStep != nullptr ? 1 : 0;
    if (played == 0) {
        std::fputc('\n', stdout);
        std::fflush(stdout);
        std::fputc('\n', stderr);
    }
    EM_ASM(
        {
            if (Module.onShowEnd) {
                Module.onShowEnd($0 != 0);
            }
        },
        played);
}

const char* lastError() { return SDL_GetError(); }

bool openAudio(AudioCallback callback, void* userData) {
    showCallback = callback;
    if (fixedClockFrames == 0) {
        SDL_AudioSpec desired = showAudioSpec(presetSilence, userData);
        if (SDL_OpenAudio(&desired, nullptr) >= 0) {
            keepSoundWhileHidden();
            return true;
        }
        // No Web Audio: the picture still follows the music, unheard.
        noWebAudio = true;
        EM_ASM({
            if (Module.onNoSound) {
                Module.onNoSound();
            }
        });
    }
    fixedClockAudio.open(callback, userData);
    return true;
}

void pauseAudio(bool paused) {
    if (ownDevice()) {
        fixedClockAudio.pause(paused, ownDeviceNowMs());
        return;
    }
    soundHeld = paused;
    if (!paused && !deviceStarted) {
        SDL_PauseAudio(0);
        deviceStarted = true;
    }
}
// The page holds its sound at once: it is not there to click.
void holdAudio(bool held) { pauseAudio(held); }
void setVolume(int percent) { level.setPercent(percent); }
// The callback never runs during a frame; the lock has nothing to keep out.
void lockAudio() {}
void unlockAudio() {}

bool setGlAttribute(GlAttribute attribute, int value) {
    // Emscripten's SDL names the attributes as SDL 2 does; the browser paces
    // frames itself, so the swap control has nothing to set.
    const struct {
        GlAttribute attribute;
        SDL_GLattr sdl;
    } names[] = {{GlAttribute::RED_SIZE, SDL_GL_RED_SIZE},
                 {GlAttribute::GREEN_SIZE, SDL_GL_GREEN_SIZE},
                 {GlAttribute::BLUE_SIZE, SDL_GL_BLUE_SIZE},
                 {GlAttribute::DEPTH_SIZE, SDL_GL_DEPTH_SIZE},
                 {GlAttribute::DOUBLEBUFFER, SDL_GL_DOUBLEBUFFER}};
    for (const auto& name : names) {
        if (name.attribute == attribute) {
            SDL_GL_SetAttribute(name.sdl, value);
        }
    }
    return true;
}

bool desktopSize(int& width, int& height) {
    // The canvas fills the page's window, and the show fits its picture inside.
    canvasBoxPixels(&width, &height);
    return width > 0 && height > 0;
}

// The canvas is the window, in any mode. Emscripten's SDL sets a video mode
// even where the page gets no WebGL: that is told by the context it made.
bool openWindow(int width, int height, int bitsPerPixel, WindowMode) {
    if (SDL_SetVideoMode(width, height, bitsPerPixel, SDL_OPENGL) == nullptr) {
        return false;
    }
    if (emscripten_webgl_get_current_context() == 0) {
        SDL_SetError("the page has no WebGL");
        return false;
    }
    return true;
}

// The page's own full-screen mode, which keeps the canvas as it is and scales
// it: a key pressed a moment ago lets the page ask for it.
bool switchWindow(int, int, WindowMode mode, bool& newContext) {
    newContext = false;
    EM_ASM({ Module.setFullscreen($0 != 0); }, mode == WindowMode::FULL_SCREEN ? 1 : 0);
    return true;
}

// The page's own title names the show in the tab.
void setCaption(const char*) {}
void hideCursor() { SDL_ShowCursor(SDL_DISABLE); }
// The browser presents the canvas when the animation frame returns; what
// the GL layer still holds must be drawn by then.
void swapBuffers() { glcompat::sync(); }
// The page stops asking for frames while it is hidden.
bool windowShown() { return true; }
void passFrameUnseen() {}

Input pollInput() {
    Input input;
    // The page's own quit request is its closing.
    if (events.read(input, false) > 0) {
        pageClosing = true;
    }
    // The canvas follows its box: a resize, a rotation, full screen or
    // another device pixel ratio give the window a new size.
    int width = 0, height = 0;
    canvasBoxPixels(&width, &height);
    int canvasWidth = 0, canvasHeight = 0;
    emscripten_get_canvas_element_size("#canvas", &canvasWidth, &canvasHeight);
    if (width > 0 && height > 0 && (width != canvasWidth || height != canvasHeight)) {
        emscripten_set_canvas_element_size("#canvas", width, height);
        input.resizedWidth = width;
        input.resizedHeight = height;
    }
    // The page's seek bar leaves the time it was clicked at for the show.
    input.seekTo = EM_ASM_DOUBLE({
        const seconds = Module.pendingSeek;
        Module.pendingSeek = undefined;
        return seconds === undefined ? -1 : seconds;
    });
    // A tap on the picture pauses and resumes, as Space does.
    if (EM_ASM_INT({
            const tapped = Module.pendingPause;
            Module.pendingPause = false;
            return tapped ? 1 : 0;
        })) {
        input.togglePause = !input.togglePause;
    }
    // A closing page has no frames left for a fade-out.
    if (pageClosing) {
        input.escape = true;
        input.quitNow = true;
    }
    return input;
}

// The page's animation frames pace the show, idle or not.
void awaitInput(uint32_t) {}

uint32_t milliseconds() {
    return fixedClockFrames > 0 ? fixedClockMs(fixedClockFramesRun, GRID_FRAMES_PER_SECOND)
                                : SDL_GetTicks();
}
double preciseMs() { return emscripten_get_now(); }

// A page must not block; the message the wait is for stays in the console.
void wait(uint32_t) {}

// The page draws its seek bar and its feedback from this.
bool showPosition(const ShowPlace& place) {
    EM_ASM(
        {
            if (Module.onShowPosition) {
                Module.onShowPosition({
                    seconds: $0, length: $1, frame: $2, text: UTF8ToString($3), paused: $4 != 0,
                    muted: $5 != 0, volume: $6, actions: $7,
                });
            }
        },
        place.seconds, place.lengthSeconds, double(place.frame), place.text, place.paused ? 1 : 0,
        place.muted ? 1 : 0, place.volume, double(place.actions));
    return true;
}

// A picture for the viewer's downloads, made by the page.
bool savePicture(const std::string&, const std::string& name, int width, int height,
                 const std::vector<uint8_t>& rgb, std::string&) {
    EM_ASM({ Module.offerPicture(UTF8ToString($0), $1, $2, HEAPU8.subarray($3, $3 + $1 * $2 * 3)); },
           name.c_str(), width, height, rgb.data());
    return true;
}

double fixedFrameRate() { return fixedClockFrames > 0 ? GRID_FRAMES_PER_SECOND : 0.0; }

// A host on the real clock keeps its own, the page's silent device too.
void seekFrameClock(int64_t frame, double audioStartMs, int64_t buffersPlayed) {
    if (fixedClockFrames > 0) {
        fixedClockFramesRun = int(frame);
        fixedClockAudio.seek(audioStartMs, buffersPlayed);
    }
}

void runFrames(bool (*frame)(), void (*finish)()) {
    frameStep = frame;
    finishShow = finish;
    emscripten_set_beforeunload_callback(nullptr, onPageClosing);
    // 0 frames per second: one call per animation frame of the page.
    emscripten_set_main_loop(fixedClockFrames > 0 ? runFixedClockFrames : runOneFrame, 0, 0);
}

} // namespace platform

// The keys, one "key: meaning" to a line, for the page's list of them, in
// the page's words where a key does something else there.
extern "C" EMSCRIPTEN_KEEPALIVE const char* vyx_key_help() {
    constexpr platform::KeyHelp PAGE_MEANINGS[] = {
        {"s", "save the picture on show as a PNG (a download)"},
        {"f", "switch the page to full screen and back"},
    };
    static std::string text;
    if (text.empty()) {
        for (const platform::KeyHelp& key : platform::KEY_HELP) {
            const char* meaning = key.meaning;
            for (const platform::KeyHelp& page : PAGE_MEANINGS) {
                if (std::strcmp(page.keys, key.keys) == 0) {
                    meaning = page.meaning;
                }
            }
            text += std::string(key.keys) + ": " + meaning + "\n";
        }
    }
    return text.c_str();
}
