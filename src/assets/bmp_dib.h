// The picture as a BMP file's headers describe it, shared by the parts of
// the BMP reader: the header parser and the converters of its pixel data.
#pragma once

#include <cstddef>
#include <cstdint>

namespace bmp {

constexpr uint32_t COMPRESSION_NONE = 0;
constexpr uint32_t COMPRESSION_RLE8 = 1;
constexpr uint32_t COMPRESSION_RLE4 = 2;

struct Rgb {
    uint8_t red;
    uint8_t green;
    uint8_t blue;
};

// What the headers say, reduced to what the converters need.
struct Dib {
    int64_t width = 0;
    int64_t height = 0;
    uint32_t bitCount = 0;
    uint32_t compression = COMPRESSION_NONE;
    uint32_t paletteCount = 0; // entries usable by palettised pixels (at most 256)
    Rgb palette[256] = {};
    const uint8_t* data = nullptr; // the pixel data runs to the end of the file
    size_t dataSize = 0;
};

// Decodes RLE8 or RLE4 pixel data into RGB rows (bottom first) of dib.width
// pixels; false when the data would leave the picture, index past the
// palette, or end without its end-of-bitmap marker.
bool decodeRle(const Dib& dib, uint8_t* out);

} // namespace bmp
