// A surfaceless EGL + desktop OpenGL context for the preview renderer, so
// the generated content can be looked at on a machine without a display.
#pragma once

#include <string>

#include "image.h"

// Creates a width x height pbuffer context and makes it current. False,
// after a message on standard error, when EGL or OpenGL is unavailable.
bool openPreviewContext(int width, int height);

// Reads the whole frame back into a picture (top row first).
Image readPreviewFrame(int width, int height);

// Loads one of our 24-bit bottom-up BMPs as a linear, repeating RGB
// texture, the way the show does; 0 if the file can't be read.
unsigned loadPreviewTexture(const std::string& path);
