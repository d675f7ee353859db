// The show's window, private to the show: the size start-up opens it at, and
// the opening itself. The window as it is and its switches are in show.h.
// Main thread only.
#pragma once

#include "show/show.h"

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
