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
// resets the view and the render state a frame starts with.
void openHeadlessGl(int width = 1024, int height = 768);

// The frame's fixed state: depth test, back faces culled, CCW front faces,
// lighting on; clears colour and depth to black.
void beginFrame();

// RGBA of the pixel at window coordinates (x, y), origin bottom left.
std::array<uint8_t, 4> readPixel(int x, int y);
// The whole 1024x768 picture, RGB rows bottom first.
std::vector<uint8_t> readPicture();
// The RGB pixels of a rectangle of the window, rows bottom first.
std::vector<uint8_t> readPixels(int x, int y, int width, int height);

// Loads a size x size picture of one colour into a texture slot through the
// show's own loader; aborts the test process when it can't.
void loadSolidTexture(int slot, uint8_t red, uint8_t green, uint8_t blue, int size = 8);

// Runs `draw` and checks that the modelview matrix and its stack depth are
// as it found them.
testing::AssertionResult keepsModelview(const std::function<void()>& draw);

// Window coordinates of a point of the current modelview (x, y, z), through
// the current projection and viewport.
std::array<double, 2> project(double x, double y, double z);

} // namespace support
