// BMP output of the texture generators: the one format the show's reader
// needs, written byte by byte so the files are identical on every run.
#include "image.h"

#include <cmath>
#include <cstdint>
#include <cstdio>

// Shaping helpers for the generators sit beside a serialiser that turns a float picture into file
// bytes. The whole file is assembled in memory, headers first and then the pixels, and goes to
// disk in one write. Integers are emitted low byte first whatever the host's byte order, and
// channels are clamped before conversion, so overbright colours saturate at 255 instead of
// wrapping.
float clamp01(float v) { return v < 0.0f ? 0.0f : (v > 1.0f ? 1.0f : v); }

float smoothstep(float edge0, float edge1, float v) {
    float t = clamp01((v - edge0) / (edge1 - edge0));
    return t * t * (3.0f - 2.0f * t);
}

namespace {

void put16(std::vector<uint8_t>& out, uint32_t v) {
    out.push_back(static_cast<uint8_t>(v & 0xff));
    out.push_back(static_cast<uint8_t>((v >> 8) & 0xff));
}

void put32(std::vector<uint8_t>& out, uint32_t v) {
    put16(out, v & 0xffff);
    put16(out, v >> 16);
}

uint8_t toByte(float v) { return static_cast<uint8_t>(std::lround(clamp01(v) * 255.0f)); }

}  // namespace

bool writeBmp(const std::string& path, const Image& image) {
    // Rounds the row up to a multiple of four: width 5 gives 15 + 3 = 18, masked down to 16, so
    // one padding byte.
    const uint32_t rowBytes = (static_cast<uint32_t>(image.width) * 3 + 3) & ~3u;
    const uint32_t pixelBytes = rowBytes * static_cast<uint32_t>(image.height);
    const uint32_t headerBytes = 14 + 40;

    std::vector<uint8_t> out;
    out.reserve(headerBytes + pixelBytes);
    out.push_back('B');
    out.push_back('M');
    put32(out, headerBytes + pixelBytes);
    put32(out, 0);
    put32(out, headerBytes);

    put32(out, 40);
    put32(out, static_cast<uint32_t>(image.width));
    put32(out, static_cast<uint32_t>(image.height));
    put16(out, 1);
    put16(out, 24);
    put32(out, 0);
    put32(out, pixelBytes);
    put32(out, 2835);  // 72 dpi, only for image viewers
    put32(out, 2835);
    put32(out, 0);
    put32(out, 0);

    // The positive height in the header declares bottom-up rows, so the last row must go first.
    for (int y = image.height - 1; y >= 0; --y) {
        uint32_t written = 0;
        for (int x = 0; x < image.width; ++x) {
            const Rgb& p = image.at(x, y);
            out.push_back(toByte(p.b));
            out.push_back(toByte(p.g));
            out.push_back(toByte(p.r));
            written += 3;
        }
        for (; written < rowBytes; ++written) out.push_back(0);
    }

    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) return false;
    bool ok = std::fwrite(out.data(), 1, out.size(), file) == out.size();
    // Closing comes before `&& ok` so it happens even after a short write; buffered data may fail
    // only here.
    ok = std::fclose(file) == 0 && ok;
    return ok;
}
