// What an X display shows, for the e2e tests of the real program: the root
// window's pixels and the show's windows as the server sees them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace support {

// The root window's picture as RGB rows, top row first.
struct ScreenImage {
    int width = 0; // 0 when the display could not be read
    int height = 0;
    std::vector<uint8_t> rgb;

    // The brightest channel value (0..255) in the columns x0 to x1 - 1 of
    // every row; -1 when there are none.
    int brightestInColumns(int x0, int x1) const;
};
ScreenImage grabScreen(const std::string& display);

// The brightest channel value (0..255) of any pixel of the display's root
// window, or -1 when the display can't be read.
int brightestPixel(const std::string& display);

// A window that is a direct child of the root window.
struct TopLevelWindow {
    std::string name; // WM_NAME, empty when it has none
    std::string className; // the class of WM_CLASS, empty when it has none
    int x = 0; // its top left corner on the screen
    int y = 0;
    int width = 0;
    int height = 0;
    bool mapped = false;
    bool overrideRedirect = false; // placed by the program itself, past any window manager
    // Its size hints (WM_NORMAL_HINTS) hold it to one size: a window manager
    // may neither resize nor maximise it.
    bool sizeFixed = false;
};
// Every top-level window of the display, bottom of the stack first.
std::vector<TopLevelWindow> topLevelWindows(const std::string& display);

// Polls the display until a pixel is brighter than `dark`; false when
// `seconds` pass first.
bool waitForPicture(const std::string& display, int dark, double seconds);
// Waits until a window named `name` is on the display to take key presses;
// false when `seconds` pass first.
bool waitForWindow(const std::string& display, const std::string& name, double seconds = 30.0);
// Unmaps every window named `name`, as iconifying it does where no window
// manager runs, or maps it again; false when xdotool fails.
bool mapWindows(const std::string& display, const std::string& name, bool mapped);
// Presses and releases `key` (an X key name: "Escape", "space", "Right") on
// the display; false when xdotool fails.
bool pressKey(const std::string& display, const std::string& key);
// Runs xdotool with `args` on the display ("keydown Right", "windowsize");
// false when it fails.
bool xdotool(const std::string& display, const std::vector<std::string>& args);

} // namespace support
