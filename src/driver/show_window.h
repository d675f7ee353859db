// The show's window, private to the driver: the size start-up opens it at,
// the switch between full screen and a window while the show runs, and what a
// new GL context needs again then (the view, the textures, the drawing's
// leftovers). Main thread only.
#pragma once

#include "driver/driver.h"
#include "platform/platform.h"

// The window's size for `screen`, the desktop's where the mode takes it; false
// after a message when the desktop can't give it. `status` says whether that
// was a mistake in the options. Asked before the window opens: it notes the
// desktop's size for the switches to come.
bool chooseWindowSize(const ShowScreen& screen, int& width, int& height, int& status);
// Opens the window as start-up does: false when the mode can't be set, the
// caller reporting it.
bool openShowWindow(int width, int height, platform::WindowMode mode);
// Loads the four textures in their fixed order, stopping at the first that
// fails (loadTexture has reported it).
bool loadTextures();
// The window's size now.
int windowWidth();
int windowHeight();
// How many GL contexts the window has had: what a GL object was made in is
// gone when this has grown.
int windowContexts();

// Switches between full screen at the desktop's own size and a framed window
// (the size the show was started with, or the largest 4:3 one that fits),
// keeping the 4:3 picture. False after a message on standard error when it
// can't; the window is then as it was, unless a texture could no longer be
// loaded into a new context, which `lost` reports: the show must end.
bool toggleFullScreen(bool& lost);
