// The window: start-up's choice of its size, and the f key's switch, which on
// a desktop host opens a new window with a new GL context; the textures are
// loaded into it again and the drawing's leftovers set, so that the picture
// goes on as it was.
#include "driver/show_window.h"

#include "assets/assets.h"
#include "driver/picture.h"
#include "scene/scene.h"

#include <cstdio>

namespace {

struct Window {
    int width = 0;
    int height = 0;
    platform::WindowMode mode = platform::WindowMode::FULL_SCREEN;
    bool desktopKnown = false;
    int desktopWidth = 0;
    int desktopHeight = 0;
    int framedWidth = 1024; // the size f gives a window
    int framedHeight = 768;
    int contexts = 1; // GL contexts the window has had
};
Window window;

} // namespace

bool chooseWindowSize(const ShowScreen& screen, int& width, int& height, int& status) {
    width = screen.width;
    height = screen.height;
    window.desktopKnown = platform::desktopSize(window.desktopWidth, window.desktopHeight);
    const bool known = window.desktopKnown;
    if (known && !defaultWindowSize(window.desktopWidth, window.desktopHeight,
                                    window.framedWidth, window.framedHeight)) {
        window.framedWidth = MIN_WINDOW_WIDTH;
        window.framedHeight = MIN_WINDOW_HEIGHT;
    }
    if (screen.mode == DisplayMode::MODE_SWITCH) {
        return true;
    }
    if (screen.mode == DisplayMode::DESKTOP) {
        if (!known) {
            std::fprintf(stderr, "vyx: the desktop's size is unknown (%s)\n",
                         platform::lastError());
            return false;
        }
        width = window.desktopWidth;
        height = window.desktopHeight;
        return true;
    }
    if (known && !screen.sizeGiven) {
        width = window.framedWidth;
        height = window.framedHeight;
    }
    if (known && (width > window.desktopWidth || height > window.desktopHeight)) {
        std::fprintf(stderr, "vyx: a %dx%d window is larger than the desktop (%dx%d)\n", width,
                     height, window.desktopWidth, window.desktopHeight);
        status = EXIT_BAD_OPTIONS;
        return false;
    }
    window.framedWidth = width;
    window.framedHeight = height;
    return true;
}

bool openShowWindow(int width, int height, platform::WindowMode mode) {
    if (!platform::openWindow(width, height, 24, mode)) {
        return false;
    }
    window.width = width;
    window.height = height;
    window.mode = mode;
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

int windowWidth() { return window.width; }
int windowHeight() { return window.height; }

namespace {

// What a new context needs again: the view, the textures, GL as the drawing
// has left it; false when a texture can't be loaded.
bool restoreContext() {
    ++window.contexts;
    setUpView(window.width, window.height);
    const bool loaded = loadTextures();
    restoreDrawingLeftovers();
    platform::hideCursor();
    return loaded;
}

} // namespace

int windowContexts() { return window.contexts; }

bool toggleFullScreen(bool& lost) {
    lost = false;
    if (!window.desktopKnown) {
        std::fprintf(stderr, "vyx: no full screen: the desktop's size is unknown\n");
        return false;
    }
    const bool toWindow = window.mode == platform::WindowMode::FULL_SCREEN;
    const platform::WindowMode mode =
        toWindow ? platform::WindowMode::FRAMED : platform::WindowMode::FULL_SCREEN;
    const int width = toWindow ? window.framedWidth : window.desktopWidth;
    const int height = toWindow ? window.framedHeight : window.desktopHeight;
    bool newContext = false;
    const bool switched = platform::switchWindow(width, height, mode, newContext);
    if (!switched) {
        std::fprintf(stderr, "vyx: cannot switch to %s: %s\n",
                     toWindow ? "a window" : "full screen", platform::lastError());
    } else {
        window.mode = mode;
        if (newContext) {
            window.width = width;
            window.height = height;
        }
    }
    lost = newContext && !restoreContext();
    return switched && !lost;
}
