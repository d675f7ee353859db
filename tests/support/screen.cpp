// Screen reads through Xlib: the root window holds the show's window, framed
// or full-screen.
#include "support/screen.h"

#include "support/process.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <chrono>
#include <thread>

namespace support {
namespace {

// A window may go between the listing and the questions about it (a mode
// switch, the show's end): its BadWindow means it is gone, and must not end
// the test's process as Xlib's default handler would.
int ignoreError(Display*, XErrorEvent*) {
    // Xlib ignores an error handler's return value. What counts is that the handler returns at
    // all, so the failed call can hand its zero status back to topLevelWindows.
    return 0;
}

} // namespace

// The range is clipped to the picture, so a caller may pass columns beyond either edge: at width
// 640, -5 to 700 reads columns 0 to 639. Starting from -1 keeps "no columns" apart from a black
// picture, which gives 0.
int ScreenImage::brightestInColumns(int x0, int x1) const {
    int brightest = -1;
    for (int y = 0; y < height; ++y) {
        for (int x = std::max(x0, 0); x < std::min(x1, width); ++x) {
            // Rows follow each other without padding, three bytes a pixel: at width 640, pixel (2,
            // 1) starts at (1 * 640 + 2) * 3 = 1926. The size_t casts keep the product out of int
            // arithmetic.
            const uint8_t* pixel = &rgb[(size_t(y) * size_t(width) + size_t(x)) * 3];
            brightest = std::max({brightest, int(pixel[0]), int(pixel[1]), int(pixel[2])});
        }
    }
    return brightest;
}

ScreenImage grabScreen(const std::string& display) {
    ScreenImage screen;
    Display* connection = XOpenDisplay(display.c_str());
    // An unopened display and a failed XGetImage both return the empty image, whose width of 0 is
    // what brightestPixel tests for.
    if (connection == nullptr) {
        return screen;
    }
    const Window root = DefaultRootWindow(connection);
    XWindowAttributes attributes;
    XGetWindowAttributes(connection, root, &attributes);
    XImage* image = XGetImage(connection, root, 0, 0, unsigned(attributes.width),
                              unsigned(attributes.height), AllPlanes, ZPixmap);
    if (image != nullptr) {
        screen.width = attributes.width;
        screen.height = attributes.height;
        screen.rgb.resize(size_t(screen.width) * size_t(screen.height) * 3);
        uint8_t* out = screen.rgb.data();
        for (int y = 0; y < screen.height; ++y) {
            for (int x = 0; x < screen.width; ++x) {
                // XGetPixel hides the image's byte order and row padding. The shifts take red from
                // bits 16 to 23, green from 8 to 15 and blue from 0 to 7, so 0xFF8040 is stored as
                // 255, 128, 64.
                const unsigned long pixel = XGetPixel(image, x, y);
                *out++ = uint8_t((pixel >> 16) & 0xFF);
                *out++ = uint8_t((pixel >> 8) & 0xFF);
                *out++ = uint8_t(pixel & 0xFF);
            }
        }
        XDestroyImage(image);
    }
    XCloseDisplay(connection);
    return screen;
}

int brightestPixel(const std::string& display) {
    const ScreenImage screen = grabScreen(display);
    return screen.width == 0 ? -1 : screen.brightestInColumns(0, screen.width);
}

std::vector<TopLevelWindow> topLevelWindows(const std::string& display) {
    std::vector<TopLevelWindow> windows;
    Display* connection = XOpenDisplay(display.c_str());
    if (connection == nullptr) {
        return windows;
    }
    // The handler belongs to the whole process, not to this connection, so the earlier one is kept
    // and put back before returning.
    const auto previousHandler = XSetErrorHandler(ignoreError);
    Window root = 0, parent = 0;
    Window* children = nullptr;
    unsigned count = 0;
    if (XQueryTree(connection, DefaultRootWindow(connection), &root, &parent, &children, &count)) {
        for (unsigned i = 0; i < count; ++i) {
            XWindowAttributes attributes;
            // A zero status means the window has gone since it was listed. It is left out
            // altogether rather than recorded with default geometry.
            if (!XGetWindowAttributes(connection, children[i], &attributes)) {
                continue;
            }
            TopLevelWindow window;
            char* name = nullptr;
            if (XFetchName(connection, children[i], &name) && name != nullptr) {
                // The name is copied into the string before Xlib's own buffer is freed.
                window.name = name;
                XFree(name);
            }
            XClassHint hint{};
            if (XGetClassHint(connection, children[i], &hint)) {
                // Either hint string may be null, and building a std::string from a null pointer
                // is undefined.
                window.className = hint.res_class != nullptr ? hint.res_class : "";
                XFree(hint.res_name);
                XFree(hint.res_class);
            }
            XSizeHints sizes{};
            long given = 0;
            if (XGetWMNormalHints(connection, children[i], &sizes, &given)) {
                // A limit means something only when its flag is set, so both flags are needed
                // first. Minimum and maximum both 640x480 count as fixed; a maximum of 1280x480
                // does not.
                window.sizeFixed = (sizes.flags & PMinSize) && (sizes.flags & PMaxSize) &&
                                   sizes.max_width <= sizes.min_width &&
                                   sizes.max_height <= sizes.min_height;
            }
            // Xlib gives a window's position relative to its parent, which here is the root, so
            // these are screen coordinates.
            window.x = attributes.x;
            window.y = attributes.y;
            window.width = attributes.width;
            window.height = attributes.height;
            window.mapped = attributes.map_state == IsViewable;
            window.overrideRedirect = attributes.override_redirect;
            windows.push_back(window);
        }
        XFree(children);
    }
    XCloseDisplay(connection);
    // XCloseDisplay syncs with the server and can still deliver errors from this connection, so
    // the earlier handler comes back only after it.
    XSetErrorHandler(previousHandler);
    return windows;
}

bool waitForPicture(const std::string& display, int dark, double seconds) {
    const auto deadline =
        std::chrono::steady_clock::now() + std::chrono::milliseconds(int64_t(seconds * 1000.0));
    while (std::chrono::steady_clock::now() < deadline) {
        // An unreadable display gives -1, which is not above a `dark` of 0 or more, so the loop
        // keeps polling while the server is still starting.
        if (brightestPixel(display) > dark) {
            return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
}

bool waitForWindow(const std::string& display, const std::string& name, double seconds) {
    // With --sync, xdotool itself blocks until a window matches, and `seconds` bounds the whole
    // run. It takes the name as a regular expression, so a longer title containing it matches too.
    return runProcess({"/usr/bin/xdotool", "search", "--sync", "--name", name}, "/",
                      {{"DISPLAY", display}}, seconds)
               .status == 0;
}

bool pressKey(const std::string& display, const std::string& key) {
    return xdotool(display, {"key", key});
}

bool xdotool(const std::string& display, const std::vector<std::string>& args) {
    std::vector<std::string> argv = {"/usr/bin/xdotool"};
    argv.insert(argv.end(), args.begin(), args.end());
    return runProcess(argv, "/", {{"DISPLAY", display}}).status == 0;
}

bool mapWindows(const std::string& display, const std::string& name, bool mapped) {
    // The search also finds unmapped windows, which mapping them again relies on. "%@" applies the
    // chained command to every match, where xdotool's default is the first one only.
    return runProcess({"/usr/bin/xdotool", "search", "--name", name,
                       mapped ? "windowmap" : "windowunmap", "%@"},
                      "/", {{"DISPLAY", display}})
               .status == 0;
}

} // namespace support
