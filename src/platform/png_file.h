// PNG files of the show's pictures through libpng: writing the captured frames
// and the show's screenshots, and reading them back (the tests look at their
// pixels).
#pragma once

#include "platform/output_file.h"

#include <cstdint>
#include <string>
#include <vector>

// 8-bit RGB pixels, rows top first, each width * 3 bytes.
struct RgbPicture {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> pixels;
};

// Writes `picture` to `path`, called `name` in messages; false with the
// reason in `error`: the system's own for a failed write ("No space left on
// device"), libpng's for a picture it can't encode.
bool writePng(const std::string& path, const std::string& name, const RgbPicture& picture,
              std::string& error, OutputFile::Existing existing = OutputFile::Existing::REPLACE);

// A window's picture saved by a desktop host: `rgb`, width x height pixels
// in rows bottom first as GL reads them, written as `name` in `dir`, never
// over a file that is there ("File exists"), as writePng does otherwise.
bool savePicturePng(const std::string& dir, const std::string& name, int width, int height,
                    const std::vector<uint8_t>& rgb, std::string& error);

// Reads any PNG as 8-bit RGB; false with the reason in `error`.
bool readPng(const std::string& path, RgbPicture& picture, std::string& error);
