// One scene of the show's kinds of drawing, built twice from scene.cpp: once
// calling GL straight, once through the browser build's GL layer (its
// <GL/gl.h> routes), so that a test can hold the two pictures side by side.
#pragma once

namespace direct {
// Draws the scene from a cleared frame; GL has it all by the return.
void drawScene();
} // namespace direct

namespace layered {
void drawScene();
} // namespace layered
