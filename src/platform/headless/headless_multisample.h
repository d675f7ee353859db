// The headless host's multisample framebuffer, private to that host: the show
// draws into it unawares, and each swap resolves it onto the surface, where
// the frame is read back. Edges come out smooth because coverage is counted
// per sample while the colour is worked out once a pixel.
#pragma once

#include <cstddef>

namespace platform::headless_multisample {

// Makes a width x height framebuffer of `samples` samples a pixel with a
// depth buffer of `depthBits`, and makes it the one drawn into; the GL
// context must be current. False with the reason in `error` (the counts the
// GL offers, when it lacks this one), nothing left behind.
bool open(int width, int height, int samples, int depthBits, char* error, size_t errorSize);
// Resolves what was drawn onto the surface, which reads then see; drawing
// goes on into the framebuffer. Nothing when none is open.
void resolve();
// Deletes the framebuffer; drawing goes to the surface again. Safe when none is open.
void close();

} // namespace platform::headless_multisample
