// The pixel work between read-back and files: the supersampling filter
// averages each block, rounding halves up, and block by block in place; a
// frame (RGBA, rows bottom first) becomes an RGB picture top row first.
#include "capture/frame_pixels.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

using Pixels = std::vector<uint8_t>;

Pixels shrink(const Pixels& source, int width, int height, int factor) {
    Pixels target(size_t(width) * size_t(height) * 4, 0xEE);
    shrinkFrame(source.data(), width, height, factor, target.data());
    return target;
}

// One pixel from a factor x factor block whose samples all share `value`
// but the first, which is `first`.
Pixels block(int factor, uint8_t first, uint8_t value) {
    Pixels source(size_t(factor * factor) * 4, value);
    for (int channel = 0; channel < 4; ++channel) {
        source[size_t(channel)] = first;
    }
    return source;
}

TEST(ShrinkFrame, EachChannelIsTheBlocksMeanRoundedToTheNearestHalvesUp) {
    const struct {
        int factor;
        Pixels source; // one block
        Pixels expected;
    } cases[] = {
        // 2x2: 0+0+0+1 = 1, a quarter: 0; 0+0+1+1 = 2, a half: up to 1; 3/4: 1.
        {2, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1}, {0, 0, 0, 0}},
        {2, {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 1, 1, 1, 1}, {1, 1, 1, 1}},
        // Channels apart: R 10+20+30+40 = 100 -> 25; G 1+2+3+4 = 10 -> 2.5 -> 3;
        // B 255 * 4 -> 255; A 0+0+0+2 = 2 -> 0.5 -> 1.
        {2, {10, 1, 255, 0, 20, 2, 255, 0, 30, 3, 255, 0, 40, 4, 255, 2}, {25, 3, 255, 1}},
        // 3x3: 8 samples of 255 and one 0 make 2040 / 9 = 226.67 -> 227;
        // one 40 among 0s is 4.44 -> 4; one 45 is 5 exactly.
        {3, block(3, 0, 255), {227, 227, 227, 227}},
        {3, block(3, 40, 0), {4, 4, 4, 4}},
        {3, block(3, 45, 0), {5, 5, 5, 5}},
        // 4x4: 16 samples of 255 are 4080, no overflow; one 8 among 0s is a half.
        {4, block(4, 255, 255), {255, 255, 255, 255}},
        {4, block(4, 8, 0), {1, 1, 1, 1}},
        {4, block(4, 7, 0), {0, 0, 0, 0}},
    };
    for (const auto& entry : cases) {
        EXPECT_EQ(shrink(entry.source, 1, 1, entry.factor), entry.expected)
            << "factor " << entry.factor << ", first sample " << int(entry.source[0]);
    }
}

TEST(ShrinkFrame, EachOutputPixelComesFromItsOwnBlock) {
    // A 6x4 source shrunk by 2 to 3x2: sample (x, y) has red 10 * x and green
    // 10 * y, so block (bx, by) averages red 10 * (2bx + 0.5) = 20bx + 5 and
    // green 20by + 5; blue counts the blocks row by row, alpha stays 255.
    const int width = 3, height = 2;
    Pixels source;
    for (int y = 0; y < height * 2; ++y) {
        for (int x = 0; x < width * 2; ++x) {
            source.insert(source.end(), {uint8_t(10 * x), uint8_t(10 * y),
                                         uint8_t((y / 2) * width + x / 2), 255});
        }
    }
    const Pixels expected = {5, 5,  0, 255, 25, 5,  1, 255, 45, 5,  2, 255,
                             5, 25, 3, 255, 25, 25, 4, 255, 45, 25, 5, 255};
    EXPECT_EQ(shrink(source, width, height, 2), expected);
}

TEST(ShrinkFrame, FactorOneCopiesTheFrame) {
    const Pixels source = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
    EXPECT_EQ(shrink(source, 2, 2, 1), source);
}

TEST(FrameToPicture, RowsTurnTopFirstAndAlphaIsDropped) {
    // 2x3, bottom row first: pixel (x, y) is (x, y, 100 + x + 2y, 7).
    const Pixels frame = {0, 0, 100, 7, 1, 0, 101, 7, //
                          0, 1, 102, 7, 1, 1, 103, 7, //
                          0, 2, 104, 7, 1, 2, 105, 7};
    RgbPicture picture;
    frameToPicture(frame.data(), 2, 3, picture);
    EXPECT_EQ(picture.width, 2);
    EXPECT_EQ(picture.height, 3);
    const Pixels expected = {0, 2, 104, 1, 2, 105, //
                             0, 1, 102, 1, 1, 103, //
                             0, 0, 100, 1, 0, 101};
    EXPECT_EQ(picture.pixels, expected);
}

} // namespace
