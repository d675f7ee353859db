// Run-length coded BMP pixel data, decoded with the cursor kept inside the
// picture whatever the runs and escapes of the file say.
#include "assets/bmp_dib.h"

namespace bmp {

// RLE8 and RLE4: (count, value) runs, or after a zero count an escape: end of
// line, end of bitmap, a cursor move, or an absolute run padded to 16 bits.
// The cursor may rest just past the last pixel of a row, or on the line above
// the top after the last end-of-line; every pixel it writes lies inside. Pixels
// it skips stay black.
bool decodeRle(const Dib& dib, uint8_t* out) {
    const bool rle4 = dib.compression == COMPRESSION_RLE4;
    const uint8_t* data = dib.data;
    const size_t size = dib.dataSize;
    size_t at = 0;
    int64_t x = 0;
    int64_t y = 0;
    auto put = [&](uint32_t index) {
        if (index >= dib.paletteCount) {
            return false;
        }
        uint8_t* pixel = out + (uint64_t(y) * uint64_t(dib.width) + uint64_t(x)) * 3;
        pixel[0] = dib.palette[index].red;
        pixel[1] = dib.palette[index].green;
        pixel[2] = dib.palette[index].blue;
        ++x;
        return true;
    };
    while (size - at >= 2) {
        const uint32_t count = data[at];
        const uint32_t value = data[at + 1];
        at += 2;
        if (count > 0) {
            if (y >= dib.height || x + count > dib.width) {
                return false;
            }
            for (uint32_t i = 0; i < count; ++i) {
                const uint32_t index = rle4 ? ((i & 1) != 0 ? value & 15 : value >> 4) : value;
                if (!put(index)) {
                    return false;
                }
            }
            continue;
        }
        switch (value) {
        case 0:
            x = 0;
            if (++y > dib.height) {
                return false;
            }
            break;
        case 1:
            return true;
        case 2:
            if (size - at < 2) {
                return false;
            }
            x += data[at];
            y += data[at + 1];
            at += 2;
            if (x > dib.width || y > dib.height) {
                return false;
            }
            break;
        default: {
            const size_t bytes = rle4 ? (value + 1) / 2 : value;
            const size_t padded = bytes + (bytes & 1);
            if (y >= dib.height || x + value > dib.width || size - at < padded) {
                return false;
            }
            for (uint32_t i = 0; i < value; ++i) {
                const uint32_t index =
                    rle4 ? data[at + i / 2] >> ((i & 1) != 0 ? 0 : 4) & 15 : data[at + i];
                if (!put(index)) {
                    return false;
                }
            }
            at += padded;
            break;
        }
        }
    }
    return false; // no end-of-bitmap marker
}

} // namespace bmp
