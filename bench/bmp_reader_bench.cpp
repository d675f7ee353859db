// Speed of the BMP reader on 256x256 pictures, the size of the show's textures:
// the plain 24-bit layout and the run-length coded 8-bit one.
#include "assets/assets.h"
#include "support/bmp_writer.h"

#include <benchmark/benchmark.h>

namespace {

constexpr int32_t SIDE = 256;

std::vector<uint8_t> rgb24Picture() {
    std::vector<uint8_t> rgb(size_t(SIDE) * SIDE * 3);
    for (size_t i = 0; i < rgb.size(); ++i) {
        rgb[i] = uint8_t(i * 7 + i / 768);
    }
    return makeBmp24(SIDE, SIDE, rgb);
}

// Bands of long runs broken by short noisy stretches, so that both plain and
// absolute runs are decoded.
std::vector<uint8_t> rle8Picture() {
    std::vector<uint8_t> indices(size_t(SIDE) * SIDE);
    for (int32_t y = 0; y < SIDE; ++y) {
        for (int32_t x = 0; x < SIDE; ++x) {
            indices[size_t(y) * SIDE + x] =
                x % 64 < 48 ? uint8_t(x / 16 + y / 8) : uint8_t(x * 31 + y * 17);
        }
    }
    std::vector<BmpColour> palette;
    for (int i = 0; i < 256; ++i) {
        palette.push_back({uint8_t(i), uint8_t(i * 3), uint8_t(255 - i)});
    }
    return buildBmp({.width = SIDE,
                     .height = SIDE,
                     .bitCount = 8,
                     .compression = 1,
                     .palette = palette,
                     .pixelData = encodeRle8(SIDE, SIDE, indices)});
}

void readPicture(benchmark::State& state, const std::vector<uint8_t>& bytes) {
    for (auto _ : state) {
        std::unique_ptr<TextureImage> image =
            readBmpImageFromMemory(bytes.data(), bytes.size(), "bench.bmp");
        benchmark::DoNotOptimize(image);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * SIDE * SIDE * 3);
    state.counters["file_bytes"] = double(bytes.size());
}

void readRgb24(benchmark::State& state) {
    readPicture(state, rgb24Picture());
}
void readRle8(benchmark::State& state) {
    readPicture(state, rle8Picture());
}

} // namespace

BENCHMARK(readRgb24);
BENCHMARK(readRle8);

BENCHMARK_MAIN();
