// The window: start-up's choice of its size, and the switches while the show
// runs, which on a desktop host open a new window with a new GL context; the
// textures are loaded into it again and what drawing leaves behind set, so
// that the picture goes on as it was.
#include "show/show_window.h"

#include "assets/assets.h"
#include "scene/scene.h"
#include "show/picture.h"

#include <cstdio>

namespace {

ShowWindow window;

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

bool chooseWindowSize(const ShowScreen& screen, int& width, int& height, int& status) {
    window = ShowWindow();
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

const ShowWindow& showWindow() { return window; }

bool switchShowWindow(int width, int height, platform::WindowMode mode, bool& lost) {
    bool newContext = false;
    const bool switched = platform::switchWindow(width, height, mode, newContext);
    if (switched) {
        window.mode = mode;
        if (newContext) {
            window.width = width;
            window.height = height;
        }
    }
    lost = newContext && !restoreContext();
    return switched && !lost;
}

void resizeWindow(int width, int height) {
    window.width = width;
    window.height = height;
    setUpView(width, height);
}
