// Start-up in its fixed order, the frame loop's run, and the single exit path
// that every failure and the end of the show take.
#include "driver/driver.h"

#include "assets/assets.h"
#include "music/music.h"
#include "platform/platform.h"
#include "scene/scene.h"

#include <GL/gl.h>

#include <cstdio>

Scroller scroller;
float clearColour[4] = {0.2f, 0.2f, 0.5f, 0.0f};

namespace {

constexpr uint32_t GL_ERROR_PAUSE_MS = 5000;

bool setGlAttributes() {
    using platform::GlAttribute;
    const struct {
        GlAttribute attribute;
        int value;
    } attributes[] = {{GlAttribute::RED_SIZE, 8},     {GlAttribute::GREEN_SIZE, 8},
                      {GlAttribute::BLUE_SIZE, 8},    {GlAttribute::DEPTH_SIZE, 16},
                      {GlAttribute::DOUBLEBUFFER, 1}, {GlAttribute::SWAP_CONTROL, 1}};
    for (const auto& entry : attributes) {
        if (!platform::setGlAttribute(entry.attribute, entry.value)) {
            return false;
        }
    }
    return true;
}

bool loadTextures() {
    const char* files[] = {nullptr, "tile.bmp", "warppanel.bmp", "env.bmp", "font.bmp"};
    for (int32_t slot = 1; slot < TEXTURE_SLOTS; ++slot) {
        if (!loadTexture(slot, files[slot])) {
            return false;
        }
    }
    return true;
}

bool loadModels() {
    if (!loadModel(logoModel, "vyx.raw")) {
        std::printf("\nERROR opening logo model file");
        return false;
    }
    if (!loadModel(fattenedModel, "vyxfatten.raw")) {
        std::printf("\nERROR opening logo model file 2");
        return false;
    }
    return true;
}

// The window's size for `screen`, the desktop's where the mode takes it; false
// after a message when the desktop can't give it. `status` says whether that
// was a mistake in the options.
bool windowSize(const ShowScreen& screen, int& width, int& height, int& status) {
    width = screen.width;
    height = screen.height;
    if (screen.mode == DisplayMode::MODE_SWITCH) {
        return true;
    }
    int desktopWidth = 0, desktopHeight = 0;
    const bool known = platform::desktopSize(desktopWidth, desktopHeight);
    if (screen.mode == DisplayMode::DESKTOP) {
        if (!known) {
            std::fprintf(stderr, "vyx: the desktop's size is unknown (%s)\n",
                         platform::lastError());
            return false;
        }
        width = desktopWidth;
        height = desktopHeight;
        return true;
    }
    if (known && (width > desktopWidth || height > desktopHeight)) {
        std::fprintf(stderr, "vyx: a %dx%d window is larger than the desktop (%dx%d)\n", width,
                     height, desktopWidth, desktopHeight);
        status = EXIT_BAD_OPTIONS;
        return false;
    }
    return true;
}

// Start-up in its fixed order; false at the first failure, whose message has
// been printed.
bool startUp(MusicStream& music, const ShowScreen& screen, int& status) {
    if (!openMusic(music)) {
        return false;
    }
    if (!platform::init()) {
        std::printf("\nERROR initialising SDL! (%s)\n", platform::lastError());
        return false;
    }
    platform::shutdownAtExit();
    int width = 0, height = 0;
    if (!windowSize(screen, width, height, status)) {
        return false;
    }
    if (!openAudioDevice(music)) {
        return false;
    }
    if (!setGlAttributes()) {
        std::fprintf(stderr, "\nUnable to set gl attribs.");
        return false;
    }
    const platform::WindowMode windowMode = screen.mode == DisplayMode::WINDOW
                                                ? platform::WindowMode::FRAMED
                                                : platform::WindowMode::FULL_SCREEN;
    if (!platform::openWindow(width, height, 24, windowMode)) {
        std::fprintf(stderr, "\nUnable to set %dx%d video: %s", width, height,
                     platform::lastError());
        return false;
    }
    setUpView(width, height);
    const GLenum error = glGetError();
    if (error != GL_NO_ERROR) {
        std::printf("\nglGetError() = %x\n", error);
        std::fflush(stdout);
        platform::wait(GL_ERROR_PAUSE_MS);
        return false;
    }
    platform::setCaption("OpenGL/SDL");
    platform::hideCursor();
    return loadTextures() && loadFont() && loadModels();
}

// The decoder is the audio callback's user data: it stays here, in place,
// until the device has been closed.
MusicStream music;
bool objectsCreated = false;
int exitStatus = 0;

} // namespace

bool startShow(const ShowScreen& screen) {
    music = MusicStream();
    exitStatus = 0;
    if (!startUp(music, screen, exitStatus)) {
        return false;
    }
    createSceneObjects();
    objectsCreated = true;
    scroller = Scroller();
    beatState = BeatState();
    return true;
}

int endShow() {
    if (objectsCreated) {
        deleteSceneObjects();
        objectsCreated = false;
    }
    // The device goes first: fillAudio reads from the decoder.
    platform::shutdown();
    closeMusic(music);
    return exitStatus;
}

int runShow(const ShowScreen& screen) {
    if (startShow(screen)) {
        runFrameLoop();
    }
    return endShow();
}
