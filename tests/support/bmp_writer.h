// Small BMP files for tests and benchmarks: plain 24-bit pictures from RGB rows,
// a builder that writes any header field as given (valid or not), and an RLE8
// encoder for palette indices.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// A colour table entry, in the order people write colours; the builder stores it
// blue, green, red.
struct BmpColour {
    uint8_t red = 0;
    uint8_t green = 0;
    uint8_t blue = 0;
};

// Every field of a BMP file that a reader looks at, defaulting to a 1x1 24-bit
// picture with both headers. Pixel data goes into the file exactly as given.
struct BmpFile {
    bool fileHeader = true; // the 14-byte "BM" header
    // 12 writes the core header (16-bit sides, 3-byte table entries); any other
    // size writes the 40-byte fields, cut or zero-padded to that size.
    uint32_t headerSize = 40;
    int32_t width = 1;
    int32_t height = 1;
    uint16_t planes = 1;
    uint16_t bitCount = 24;
    uint32_t compression = 0;
    uint32_t coloursUsed = 0;
    std::vector<BmpColour> palette = {};
    std::vector<uint8_t> pixelData = {};
    // The file header's pixel-data offset; -1 puts the data right after the
    // colour table. An offset past that fills the gap with 0xAA bytes; one before
    // it is only written into the header.
    int64_t pixelOffset = -1;
};

std::vector<uint8_t> buildBmp(const BmpFile& file);

// Stored rows, each padded with `fill` to a multiple of 4 bytes as a BMP keeps them.
std::vector<uint8_t> padBmpRows(const std::vector<std::vector<uint8_t>>& rows, uint8_t fill = 0);

// A 24-bit bottom-up BMP with the "BM" header and the 40-byte info header, from
// RGB bytes laid out like TextureImage::pixels (rows of width * 3, bottom first).
std::vector<uint8_t> makeBmp24(int32_t width, int32_t height, const std::vector<uint8_t>& rgb);

// makeBmp24 written to `path`; false when the file can't be written.
bool writeBmp24(const std::string& path, int32_t width, int32_t height,
                const std::vector<uint8_t>& rgb);

// Writes `bytes` to `path`; false when the file can't be written.
bool writeFileBytes(const std::string& path, const std::vector<uint8_t>& bytes);

// RLE8 pixel data for 8-bit indices (rows of `width`, bottom first): repeats as
// runs, the rest as absolute runs, an end-of-line after each row but the last,
// and the end-of-bitmap marker.
std::vector<uint8_t> encodeRle8(int32_t width, int32_t height, const std::vector<uint8_t>& indices);
