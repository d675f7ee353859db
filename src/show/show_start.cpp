// Start-up in its fixed order and the single exit path that every failure
// and the end of the show take.
#include "show/frame_step.h"
#include "show/picture.h"
#include "show/show_state.h"
#include "show/show_window.h"

#include "assets/assets.h"
#include "music/music.h"
#include "platform/platform.h"
#include "scene/scene.h"

#include <GL/gl.h>

#include <cstdio>

namespace {

// Milliseconds, so a start that fails on a GL error holds for 5 seconds before startUp returns.
constexpr uint32_t GL_ERROR_PAUSE_MS = 5000;

// Must run before openShowWindow, since SDL applies these values when it creates the window's GL
// context. The three 8-bit colour channels add up to the 24 bits openShowWindow asks for.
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

// Whether the show can start at `startSeconds` with its music; false after a
// message when it can't, a mistake in the options.
bool startWithinMusic(const MusicStream& music, double startSeconds, int& status) {
    // A start at 0 passes even when the music's length is unknown; a later one is refused then,
    // because musicSeconds is negative.
    const std::string problem = startProblem(startSeconds, musicSeconds(music));
    if (problem.empty()) {
        return true;
    }
    std::fprintf(stderr, "vyx: %s\n", problem.c_str());
    status = EXIT_BAD_OPTIONS;
    return false;
}

// Start-up in its fixed order; false at the first failure, whose message has
// been printed.
bool startUp(MusicStream& music, const ShowScreen& screen, double startSeconds, int& status) {
    if (!openMusic(music)) {
        return false;
    }
    // Checked ahead of platform::init, so a bad start time is refused before any window opens.
    if (!startWithinMusic(music, startSeconds, status)) {
        return false;
    }
    if (!platform::init()) {
        std::printf("\nERROR initialising SDL! (%s)\n", platform::lastError());
        return false;
    }
    platform::shutdownAtExit();
    int width = 0, height = 0;
    if (!chooseWindowSize(screen, width, height, status)) {
        return false;
    }
    if (!openAudioDevice(music)) {
        return false;
    }
    if (!setGlAttributes()) {
        std::fprintf(stderr, "\nUnable to set gl attribs.");
        return false;
    }
    // MODE_SWITCH and DESKTOP both open full screen; they differ only in the size chooseWindowSize
    // has already picked.
    const platform::WindowMode windowMode = screen.mode == DisplayMode::WINDOW
                                                ? platform::WindowMode::FRAMED
                                                : platform::WindowMode::FULL_SCREEN;
    if (!openShowWindow(width, height, windowMode)) {
        std::fprintf(stderr, "\nUnable to set %dx%d video: %s", width, height,
                     platform::lastError());
        return false;
    }
    setUpView(width, height);
    // Needs the context openShowWindow made, and catches errors raised by setUpView's GL calls.
    const GLenum error = glGetError();
    if (error != GL_NO_ERROR) {
        std::printf("\nglGetError() = %x\n", error);
        // Flushed before the wait, or a buffered stdout could hold the message back until the
        // pause is over.
        std::fflush(stdout);
        platform::wait(GL_ERROR_PAUSE_MS);
        return false;
    }
    platform::setCaption("OpenGL/SDL");
    platform::hideCursor();
    return loadTextures() && loadFont() && loadModels();
}

bool objectsCreated = false;
// Stays 0 for failures other than a bad start time or an oversized window, so endShow returns 0
// for those too.
int exitStatus = 0;

} // namespace

bool startShow(const ShowScreen& screen, double startSeconds) {
    MusicStream& music = showMusic();
    music = MusicStream();
    exitStatus = 0;
    if (!startUp(music, screen, startSeconds, exitStatus)) {
        return false;
    }
    createSceneObjects();
    // Set only after start-up succeeds, so endShow after an earlier failure doesn't delete objects
    // that were never created.
    objectsCreated = true;
    // On a fixed clock nobody watches the frames as they come.
    if (platform::fixedFrameRate() <= 0.0) {
        warmUpDrawing();
    }
    surveyShow();
    // surveyShow returns early, without a reset, when the music can't seek; this reset covers that
    // case.
    resetShowState();
    // On a 60 frames a second grid, a start of 2.0 s seeks to frame 120. A seek that returns -1
    // fails the start.
    return startSeconds <= 0.0 || seekShow(frameAt(startSeconds), false) >= 0;
}

bool surveyMusic() {
    MusicStream& music = showMusic();
    music = MusicStream();
    if (!openMusic(music)) {
        return false;
    }
    // The survey's replay resets and steps the scene, so the objects must exist first, though no
    // window does.
    createSceneObjects();
    surveyShow();
    deleteSceneObjects();
    closeMusic(music);
    return true;
}

int endShow() {
    if (objectsCreated) {
        deleteSceneObjects();
        // Cleared so that a second call doesn't delete the objects again.
        objectsCreated = false;
    }
    // The device goes first: fillAudio reads from the decoder.
    platform::shutdown();
    closeMusic(showMusic());
    return exitStatus;
}
