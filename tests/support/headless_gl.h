// Real OpenGL for render tests: the headless host's pbuffer (1024x768 unless
// a test asks for another size) on Mesa's software renderer, with the show's
// fixed view, and pixel reads.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <functional>
#include <vector>

namespace support {

// Opens the width x height headless window once per process (later calls
// reuse it and must ask for the same size; the process aborts otherwise) and
// resets the modelview stack, the view and the render state a frame starts
// with.
void openHeadlessGl(int width = 1024, int height = 768);

// The frame's fixed state: depth test, back faces culled, CCW front faces,
// lighting on; clears colour and depth to black.
void beginFrame();

// RGBA of the pixel at window coordinates (x, y), origin bottom left.
std::array<uint8_t, 4> readPixel(int x, int y);
// The whole 1024x768 picture, RGB rows bottom first.
std::vector<uint8_t> readFramebuffer();
// The RGB pixels of a rectangle of the window, rows bottom first.
std::vector<uint8_t> readPixels(int x, int y, int width, int height);

// Loads a picture (RGB rows, bottom first) into a texture slot through the
// show's own loader; aborts the test process when it can't.
void loadPicture(int slot, int width, int height, const std::vector<uint8_t>& rgb);
// A size x size picture of one colour, loaded the same way.
void loadSolidTexture(int slot, uint8_t red, uint8_t green, uint8_t blue, int size = 8);
// A 16x16 picture whose red ramps with the first texture coordinate and green
// with the second, so that (linear filtering, texel centres) the texel at (s, t)
// with 1/32 <= s, t <= 31/32 reads red 256 s and green 256 t; blue is `blue`
// throughout, to tell slots apart.
void loadGradientTexture(int slot, uint8_t blue);

// Runs `draw` and checks that the modelview matrix and its stack depth are
// as it found them.
testing::AssertionResult keepsModelview(const std::function<void()>& draw);

// Window coordinates of a point of the current modelview (x, y, z), through
// the current projection and viewport.
std::array<double, 2> project(double x, double y, double z);

} // namespace support
