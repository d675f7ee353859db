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

constexpr int SCREEN_WIDTH = 1024;
constexpr int SCREEN_HEIGHT = 768;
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

} // namespace

void setUpView() {
    glClearColor(clearColour[0], clearColour[1], clearColour[2], clearColour[3]);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glViewport(0, 0, SCREEN_WIDTH, SCREEN_HEIGHT);
    glFrustum(-2.0 / 3.0, 2.0 / 3.0, -0.5, 0.5, 1.0, 1000.0);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glTranslatef(0.0f, 0.0f, -15.0f);
}

namespace {

// Start-up in its fixed order; false at the first failure, whose message has
// been printed.
bool startUp(MusicStream& music) {
    if (!openMusic(music)) {
        return false;
    }
    if (!platform::init()) {
        std::printf("\nERROR initialising SDL! (%s)\n", platform::lastError());
        return false;
    }
    platform::shutdownAtExit();
    if (!openAudioDevice(music)) {
        return false;
    }
    if (!setGlAttributes()) {
        std::fprintf(stderr, "\nUnable to set gl attribs.");
        return false;
    }
    if (!platform::openWindow(SCREEN_WIDTH, SCREEN_HEIGHT, 24)) {
        std::fprintf(stderr, "\nUnable to set 1024x768 video: %s", platform::lastError());
        return false;
    }
    setUpView();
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

} // namespace

int runShow() {
    // The decoder is the audio callback's user data: it lives here, in place,
    // until the device has been closed.
    MusicStream music;
    if (startUp(music)) {
        createSceneObjects();
        scroller = Scroller();
        beatState = BeatState();
        runFrameLoop();
        deleteSceneObjects();
    }
    // The device goes first: fillAudio reads from the decoder.
    platform::shutdown();
    closeMusic(music);
    return 0;
}
