// Screen reads through Xlib: the root window holds the show's full-screen window.
#include "support/screen.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <algorithm>

namespace support {

int brightestPixel(const std::string& display) {
    Display* connection = XOpenDisplay(display.c_str());
    if (connection == nullptr) {
        return -1;
    }
    const Window root = DefaultRootWindow(connection);
    XWindowAttributes attributes;
    XGetWindowAttributes(connection, root, &attributes);
    XImage* image = XGetImage(connection, root, 0, 0, unsigned(attributes.width),
                              unsigned(attributes.height), AllPlanes, ZPixmap);
    int brightest = -1;
    if (image != nullptr) {
        brightest = 0;
        for (int y = 0; y < attributes.height; y += 2) {
            for (int x = 0; x < attributes.width; x += 2) {
                const unsigned long pixel = XGetPixel(image, x, y);
                brightest = std::max({brightest, int((pixel >> 16) & 0xFF),
                                      int((pixel >> 8) & 0xFF), int(pixel & 0xFF)});
            }
        }
        XDestroyImage(image);
    }
    XCloseDisplay(connection);
    return brightest;
}

} // namespace support
