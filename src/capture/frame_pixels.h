// The pixel work between the GL read-back and the files: the supersampling
// filter, and the rows GL gives turned into the picture that both the PNG and
// the video get. Frames are RGBA, 4 bytes a pixel, rows bottom first, as GL
// reads them back fastest.
#pragma once

#include "platform/png_file.h"

#include <cstdint>

constexpr int FRAME_PIXEL_BYTES = 4;
// The largest supersampling factor: 16 samples a pixel.
constexpr int MAX_SUPERSAMPLE = 4;

// Each `factor` x `factor` block of `source` (width * factor by height *
// factor pixels) averaged into one pixel of `target` (width by height), every
// channel rounded to the nearest, halves up. `factor` is 1 to MAX_SUPERSAMPLE.
void shrinkFrame(const uint8_t* source, int width, int height, int factor, uint8_t* target);

// A width x height frame as an RGB picture, top row first.
void frameToPicture(const uint8_t* frame, int width, int height, RgbPicture& picture);
