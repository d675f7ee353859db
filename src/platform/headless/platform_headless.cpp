// The headless host: an EGL pbuffer on Mesa's software device (llvmpipe: no X
// server, no GPU; or, when asked, the default device of the surfaceless
// platform), a virtual clock that advances one frame period per swap,
// and a virtual audio device that runs the callback for every buffer that has
// come due in virtual time. Everything is single-threaded and deterministic.
#include "platform/headless/headless.h"
#include "platform/device_level.h"
#include "platform/fixed_clock_audio.h"

#include "platform/headless/headless_multisample.h"
#include "platform/png_file.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <GL/gl.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace platform {

namespace {

// Keeps the whole host in one Host object that the functions below read and change. Settings come
// first through configure and the colour and depth sizes through setGlAttribute, because
// openWindow reads both when it builds the display, pbuffer and context. From then on swapBuffers
// drives everything: it counts a frame, the clock functions derive the time from that count plus
// the waits, and the audio device plays up to that time. shutdown releases whatever openWindow
// managed to create.
constexpr EGLint MAX_EGL_DEVICES = 16;

struct Host {
    headless::Settings settings;
    int redSize = 8, greenSize = 8, blueSize = 8, depthSize = 16;
    EGLDisplay display = EGL_NO_DISPLAY;
    EGLSurface surface = EGL_NO_SURFACE;
    EGLContext context = EGL_NO_CONTEXT;
    FixedClockAudio audio;
    int64_t frames = 0;
    double waitedMs = 0.0;
    int64_t polls = 0;
    size_t nextScripted = 0; // the script's next entry
    int64_t idleFrames = 0;  // frame periods without a swap: a paused show's waits, hidden frames
    int volume = 100;        // the level the show last set
    DeviceLevel level;       // what a sound card plays at
    // lastError returns a pointer into this buffer, so the next failure overwrites the text a
    // caller holds.
    char error[128] = "";
};

Host host;

// Call it straight after the failing EGL call: eglGetError returns the latest call's error and
// resets it. Longer text is cut to fit the buffer.
void setError(const char* what) {
    std::snprintf(host.error, sizeof host.error, "%s (EGL error 0x%x)", what, eglGetError());
}

// Looks up extension functions at run time. The cast is unchecked, so Function must match the
// name, and callers test for null before calling.
template <typename Function> Function eglFunction(const char* name) {
    return reinterpret_cast<Function>(eglGetProcAddress(name));
}

// The display of Mesa's software device: the same renderer whatever GPU the
// machine has.
EGLDisplay softwareDisplay() {
    const auto queryDevices = eglFunction<PFNEGLQUERYDEVICESEXTPROC>("eglQueryDevicesEXT");
    const auto queryDeviceString =
        eglFunction<PFNEGLQUERYDEVICESTRINGEXTPROC>("eglQueryDeviceStringEXT");
    const auto getPlatformDisplay =
        eglFunction<PFNEGLGETPLATFORMDISPLAYEXTPROC>("eglGetPlatformDisplayEXT");
    EGLDeviceEXT devices[MAX_EGL_DEVICES];
    EGLint count = 0;
    // The pointers are tested first, so the last operand never calls through a null one.
    if (queryDevices == nullptr || queryDeviceString == nullptr || getPlatformDisplay == nullptr ||
        !queryDevices(MAX_EGL_DEVICES, devices, &count)) {
        setError("cannot list the EGL devices");
        return EGL_NO_DISPLAY;
    }
    for (EGLint i = 0; i < count; ++i) {
        const char* extensions = queryDeviceString(devices[i], EGL_EXTENSIONS);
        // The first device advertising the extension wins; a null extension string just passes
        // that device over.
        if (extensions != nullptr && std::strstr(extensions, "EGL_MESA_device_software")) {
            return getPlatformDisplay(EGL_PLATFORM_DEVICE_EXT, devices[i], nullptr);
        }
    }
    setError("no software EGL device (Mesa's llvmpipe)");
    return EGL_NO_DISPLAY;
}

// The surfaceless platform's own choice of device: a GPU when there is one.
EGLDisplay surfacelessDisplay() {
    const auto getPlatformDisplay =
        eglFunction<PFNEGLGETPLATFORMDISPLAYEXTPROC>("eglGetPlatformDisplayEXT");
    const EGLDisplay display =
        getPlatformDisplay == nullptr
            ? EGL_NO_DISPLAY
            : getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
    if (display == EGL_NO_DISPLAY) {
        setError("cannot open the surfaceless EGL display");
    }
    return display;
}

} // namespace

// Each run starts on frame 0 of its clock with a device that never played,
// as a new process would: the tests run the show more than once in one.
bool init() {
    host.frames = 0;
    host.waitedMs = 0.0;
    host.idleFrames = 0;
    host.audio = FixedClockAudio();
    return true;
}

void shutdownAtExit() { std::atexit(shutdown); }

// Works from any stage of a partly failed openWindow, since each handle is tested before it is
// released.
void shutdown() {
    host.audio.close();
    if (host.display != EGL_NO_DISPLAY) {
        if (host.context != EGL_NO_CONTEXT) {
            // Comes before the context is released and destroyed, while its GL objects can still
            // be reached.
            headless_multisample::close();
        }
        // A context or surface that is still current would only be marked for deletion, so both
        // are released first.
        eglMakeCurrent(host.display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
        if (host.context != EGL_NO_CONTEXT) {
            eglDestroyContext(host.display, host.context);
        }
        if (host.surface != EGL_NO_SURFACE) {
            eglDestroySurface(host.display, host.surface);
        }
        eglTerminate(host.display);
    }
    // Cleared handles make a second call, such as the one at process exit, skip the EGL part.
    host.display = EGL_NO_DISPLAY;
    host.surface = EGL_NO_SURFACE;
    host.context = EGL_NO_CONTEXT;
}

const char* lastError() { return host.error; }

bool openAudio(AudioCallback callback, void* userData) {
    host.audio.open(callback, userData);
    return true;
}

void pauseAudio(bool paused) { host.audio.pause(paused, headless::virtualMs()); }
// The buffers go to files, which keep every byte the show made; the level
// scales only what a sound card would play, for the tests that listen.
void setVolume(int percent) {
    host.volume = percent;
    host.level.setPercent(percent);
}
void holdAudio(bool held) { pauseAudio(held); }

// No other thread runs the callback, so there is nothing to lock out.
void lockAudio() {}
void unlockAudio() {}

bool setGlAttribute(GlAttribute attribute, int value) {
    // An empty grantGlAttribute grants everything; a refusal leaves the stored sizes unchanged.
    if (host.settings.grantGlAttribute && !host.settings.grantGlAttribute(attribute, value)) {
        std::snprintf(host.error, sizeof host.error, "GL attribute refused by the settings");
        return false;
    }
    switch (attribute) {
    case GlAttribute::RED_SIZE: host.redSize = value; break;
    case GlAttribute::GREEN_SIZE: host.greenSize = value; break;
    case GlAttribute::BLUE_SIZE: host.blueSize = value; break;
    case GlAttribute::DEPTH_SIZE: host.depthSize = value; break;
    case GlAttribute::DOUBLEBUFFER: // a pbuffer is single-buffered; reads see the last frame
    case GlAttribute::SWAP_CONTROL: break;
    }
    return true;
}

bool desktopSize(int& width, int& height) {
    if (host.settings.desktopWidth <= 0 || host.settings.desktopHeight <= 0) {
        std::snprintf(host.error, sizeof host.error, "the headless host has no desktop");
        return false;
    }
    width = host.settings.desktopWidth;
    height = host.settings.desktopHeight;
    return true;
}

namespace {

// The pbuffer and a new GL context on it, made current: what a window opened
// at width x height is.
bool makeSurface(int width, int height) {
    const EGLint configAttributes[] = {EGL_SURFACE_TYPE,    EGL_PBUFFER_BIT,
                                       EGL_RED_SIZE,        host.redSize,
                                       EGL_GREEN_SIZE,      host.greenSize,
                                       EGL_BLUE_SIZE,       host.blueSize,
                                       EGL_DEPTH_SIZE,      host.depthSize,
                                       EGL_RENDERABLE_TYPE, EGL_OPENGL_BIT,
                                       EGL_NONE};
    EGLConfig config;
    EGLint count = 0;
    if (!eglChooseConfig(host.display, configAttributes, &config, 1, &count) || count < 1) {
        setError("no EGL configuration fits");
        return false;
    }
    const EGLint surfaceAttributes[] = {EGL_WIDTH, width, EGL_HEIGHT, height, EGL_NONE};
    host.surface = eglCreatePbufferSurface(host.display, config, surfaceAttributes);
    if (host.surface == EGL_NO_SURFACE || !eglBindAPI(EGL_OPENGL_API)) {
        setError("cannot create the pbuffer");
        return false;
    }
    host.context = eglCreateContext(host.display, config, EGL_NO_CONTEXT, nullptr);
    if (host.context == EGL_NO_CONTEXT ||
        !eglMakeCurrent(host.display, host.surface, host.surface, host.context)) {
        setError("cannot create the GL context");
        return false;
    }
    if (host.settings.samples > 1 &&
        !headless_multisample::open(width, height, host.settings.samples, host.depthSize,
                                    host.error, sizeof host.error)) {
        return false;
    }
    glLineWidth(float(host.settings.supersample));
    return true;
}

} // namespace

// The pbuffer is the window whatever the mode: nothing else is on show.
bool openWindow(int width, int height, int, WindowMode) {
    if (host.settings.refuseWindow) {
        std::snprintf(host.error, sizeof host.error, "video mode refused by the settings");
        return false;
    }
    host.display = host.settings.softwareRendering ? softwareDisplay() : surfacelessDisplay();
    if (host.display == EGL_NO_DISPLAY) {
        return false;
    }
    if (!eglInitialize(host.display, nullptr, nullptr)) {
        setError("cannot initialise the EGL display");
        return false;
    }
    if (!makeSurface(width, height)) {
        return false;
    }
    if (host.settings.leaveGlError) {
        glEnable(GL_NONE); // no such capability: GL_INVALID_ENUM until someone asks
    }
    return true;
}

// A switch makes a new pbuffer and context, as SDL 1.2 makes a new window:
// the show's textures and drawing state are gone with the old one.
bool switchWindow(int width, int height, WindowMode, bool& newContext) {
    newContext = false;
    if (host.settings.desktopWidth <= 0) {
        std::snprintf(host.error, sizeof host.error, "the headless host has no desktop");
        return false;
    }
    headless_multisample::close();
    eglMakeCurrent(host.display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    eglDestroyContext(host.display, host.context);
    eglDestroySurface(host.display, host.surface);
    host.context = EGL_NO_CONTEXT;
    host.surface = EGL_NO_SURFACE;
    newContext = true;
    return makeSurface(width, height);
}

void setCaption(const char*) {}
void hideCursor() {}

void swapBuffers() {
    // Presenting a frame means its drawing is done: without this, llvmpipe
    // queues frame after frame that nothing ever reads (hundreds of megabytes).
    headless_multisample::resolve();
    glFinish();
    ++host.frames;
    host.audio.playDue(headless::virtualMs(), [](const uint8_t* bytes, int len, double playMs) {
        if (host.settings.audioSink) {
            host.settings.audioSink(bytes, len, playMs);
        }
        if (host.settings.heardSink) {
            std::vector<uint8_t> heard(bytes, bytes + len);
            host.level.apply(heard.data(), len);
            host.settings.heardSink(heard.data(), len, playMs);
        }
    });
}

Input pollInput() {
    Input input;
    const std::vector<headless::ScriptedInput>& script = host.settings.script;
    if (host.nextScripted < script.size() && script[host.nextScripted].poll <= host.polls) {
        input = script[host.nextScripted++].input;
    }
    ++host.polls;
    return input;
}

bool windowShown() {
    const int64_t poll = host.polls - 1;
    return std::none_of(host.settings.hidden.begin(), host.settings.hidden.end(),
                        [poll](const headless::HiddenPolls& hidden) {
                            return poll >= hidden.from && poll < hidden.until;
                        });
}

// A frame's period, as a swap's, and the sound it plays.
void passFrameUnseen() {
    ++host.idleFrames;
    host.audio.playDue(headless::virtualMs(), host.settings.audioSink);
}

// A frame's period whatever the timeout, so that the clock stays on its
// frames: a show that waits goes on from a frame of the clock, as it would
// had it drawn.
void awaitInput(uint32_t) { ++host.idleFrames; }

// Waits add whole milliseconds to the frames' clock, and a paused show's
// waits whole frames.
uint32_t milliseconds() {
    return fixedClockMs(host.frames + host.idleFrames, host.settings.framesPerSecond) +
           uint32_t(host.waitedMs);
}

void wait(uint32_t ms) { host.waitedMs += ms; }

bool showPosition(const ShowPlace&) { return false; }

bool savePicture(const std::string& dir, const std::string& name, int width, int height,
                 const std::vector<uint8_t>& rgb, std::string& error) {
    return savePicturePng(dir, name, width, height, rgb, error);
}

double fixedFrameRate() { return host.settings.framesPerSecond; }

void seekFrameClock(int64_t frame, double audioStartMs, int64_t buffersPlayed) {
    host.frames = frame;
    host.waitedMs = 0.0;
    host.idleFrames = 0;
    host.audio.seek(audioStartMs, buffersPlayed);
}

void runFrames(bool (*frame)(), void (*finish)()) {
    while (frame()) {
    }
    finish();
}

namespace headless {

void configure(const Settings& settings) {
    host.settings = settings;
    host.polls = 0;
    host.nextScripted = 0;
    host.idleFrames = 0;
    host.volume = 100;
    host.level.reset();
}

bool canDraw(int width, int height) {
    bool drawable = openWindow(width, height, 24, WindowMode::FULL_SCREEN);
    if (drawable) {
        // The viewport is where drawing ends, whatever size the surface has.
        GLint most[2] = {0, 0};
        glGetIntegerv(GL_MAX_VIEWPORT_DIMS, most);
        drawable = width <= most[0] && height <= most[1];
        if (!drawable) {
            std::snprintf(host.error, sizeof host.error, "it draws at most %dx%d", most[0],
                          most[1]);
        }
    }
    shutdown();
    return drawable;
}
int64_t frameCount() { return host.frames; }
int64_t pollCount() { return host.polls; }
int volume() { return host.volume; }
double virtualMs() {
    return fixedClockFrameMs(host.frames + host.idleFrames, host.settings.framesPerSecond) +
           host.waitedMs;
}
double audioStartMs() { return host.audio.startMs(); }
int64_t audioBuffersPlayed() { return host.audio.buffersPlayed(); }

} // namespace headless

} // namespace platform
