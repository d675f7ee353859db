// Plain loops over whole rows that the compiler vectorises: the factor is a
// constant in each instance of the filter, so its division is a multiplication.
#include "capture/frame_pixels.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

template <int FACTOR> void shrinkBy(const uint8_t* source, int width, int height, uint8_t* target) {
    constexpr unsigned AREA = FACTOR * FACTOR;
    const size_t rowBytes = size_t(width) * FRAME_PIXEL_BYTES;
    const size_t sourceRowBytes = rowBytes * FACTOR;
    // 16 samples of 255 fit 16 bits.
    std::vector<uint16_t> sums(rowBytes);
    for (int y = 0; y < height; ++y) {
        std::fill(sums.begin(), sums.end(), uint16_t(0));
        for (int line = 0; line < FACTOR; ++line) {
            const uint8_t* row = source + (size_t(y) * FACTOR + size_t(line)) * sourceRowBytes;
            for (size_t x = 0; x < size_t(width); ++x) {
                for (int sample = 0; sample < FACTOR; ++sample) {
                    const uint8_t* pixel = row + (x * FACTOR + size_t(sample)) * FRAME_PIXEL_BYTES;
                    for (int channel = 0; channel < FRAME_PIXEL_BYTES; ++channel) {
                        sums[x * FRAME_PIXEL_BYTES + size_t(channel)] += pixel[channel];
                    }
                }
            }
        }
        uint8_t* out = target + size_t(y) * rowBytes;
        for (size_t i = 0; i < rowBytes; ++i) {
            out[i] = uint8_t((sums[i] + AREA / 2) / AREA);
        }
    }
}

} // namespace

void shrinkFrame(const uint8_t* source, int width, int height, int factor, uint8_t* target) {
    switch (factor) {
    case 1:
        std::memcpy(target, source, size_t(width) * size_t(height) * FRAME_PIXEL_BYTES);
        break;
    case 2:
        shrinkBy<2>(source, width, height, target);
        break;
    case 3:
        shrinkBy<3>(source, width, height, target);
        break;
    case 4:
        shrinkBy<4>(source, width, height, target);
        break;
    }
}

void frameToPicture(const uint8_t* frame, int width, int height, RgbPicture& picture) {
    picture.width = width;
    picture.height = height;
    picture.pixels.resize(size_t(width) * size_t(height) * 3);
    for (int y = 0; y < height; ++y) {
        const uint8_t* in = frame + size_t(height - 1 - y) * size_t(width) * FRAME_PIXEL_BYTES;
        uint8_t* out = picture.pixels.data() + size_t(y) * size_t(width) * 3;
        // A pixel stored whole is one store instead of three; its alpha lands
        // on the next pixel's red, which that pixel's store then overwrites.
        // The row's last pixel has no next one, and goes byte by byte.
        for (int x = 1; x < width; ++x) {
            std::memcpy(out, in, FRAME_PIXEL_BYTES);
            in += FRAME_PIXEL_BYTES;
            out += 3;
        }
        out[0] = in[0];
        out[1] = in[1];
        out[2] = in[2];
    }
}
