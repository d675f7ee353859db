// Per pixel: skip it when the brightness around it barely varies; otherwise
// find the edge's direction and the side the step is on, walk along the edge
// both ways to where the stair ends, and blend towards the far side by the
// pixel's place on the stair (half at a stair's end, nothing in its middle).
#include "capture/edge_filter.h"

#include "capture/frame_pixels.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

// A pixel is on an edge when its neighbourhood's brightness (0 to 255)
// varies by at least EDGE_MIN, and by at least an eighth of its brightest.
constexpr int EDGE_MIN = 10;
constexpr int EDGE_SHARE_SHIFT = 3;
// A ridge a pixel wide (a line) is blended this much less, so that it keeps
// most of its light; its neighbours, blending towards it, take the rest.
constexpr float RIDGE_SHARE = 0.5f;
// Where the walk along an edge looks next: near steps first, then longer
// strides; a stair longer than their sum counts as that long.
constexpr int WALK_STEPS[] = {1, 1, 1, 1, 1, 2, 2, 2, 4, 8};

// Marks, in `marks`, the pixels of row `y` (not the first or last, nor its
// ends) whose neighbourhood varies enough to be an edge. Plain loops over
// bytes, which the compiler turns into vector code: most pixels are not on an
// edge, and this is all they cost.
void markEdges(const uint8_t* luma, int width, int y, uint8_t* marks) {
    const uint8_t* row = luma + size_t(y) * width;
    const uint8_t* above = row + width;
    const uint8_t* below = row - width;
    for (int x = 1; x + 1 < width; ++x) {
        const uint8_t m = row[x], n = above[x], s = below[x], e = row[x + 1], w = row[x - 1];
        const uint8_t lowest = std::min(std::min(std::min(m, n), std::min(s, e)), w);
        const uint8_t highest = std::max(std::max(std::max(m, n), std::max(s, e)), w);
        const int range = highest - lowest;
        marks[x] = range >= EDGE_MIN && range >= (highest >> EDGE_SHARE_SHIFT);
    }
}

} // namespace

void EdgeFilter::apply(const uint8_t* frame, int width, int height, uint8_t* target) {
    const size_t pixels = size_t(width) * size_t(height);
    std::memcpy(target, frame, pixels * FRAME_PIXEL_BYTES);
    luma_.resize(pixels);
    marks_.assign(size_t(width), 0);
    for (size_t i = 0; i < pixels; ++i) {
        // Green counts most, as it does for the eye.
        const uint8_t* pixel = frame + i * FRAME_PIXEL_BYTES;
        luma_[i] = uint8_t((77 * pixel[0] + 150 * pixel[1] + 29 * pixel[2] + 128) >> 8);
    }
    const auto luma = [this, width](int x, int y) {
        return float(luma_[size_t(y) * width + x]) * (1.0f / 255.0f);
    };
    for (int y = 1; y + 1 < height; ++y) {
        markEdges(luma_.data(), width, y, marks_.data());
        for (int x = 1; x + 1 < width; ++x) {
            if (marks_[x] == 0) {
                continue;
            }
            const float m = luma(x, y);
            const float n = luma(x, y + 1), s = luma(x, y - 1);
            const float e = luma(x + 1, y), w = luma(x - 1, y);
            const float ne = luma(x + 1, y + 1), nw = luma(x - 1, y + 1);
            const float se = luma(x + 1, y - 1), sw = luma(x - 1, y - 1);

            // A horizontal edge: the brightness changes from row to row.
            const float acrossRows = std::fabs(nw + sw - 2.0f * w) +
                                     2.0f * std::fabs(n + s - 2.0f * m) +
                                     std::fabs(ne + se - 2.0f * e);
            const float acrossColumns = std::fabs(nw + ne - 2.0f * n) +
                                        2.0f * std::fabs(w + e - 2.0f * m) +
                                        std::fabs(sw + se - 2.0f * s);
            const bool horizontal = acrossRows >= acrossColumns;
            const float before = horizontal ? s : w;
            const float after = horizontal ? n : e;
            const bool towardsAfter = std::fabs(after - m) >= std::fabs(before - m);
            const int side = towardsAfter ? 1 : -1;
            const float other = towardsAfter ? after : before;
            const float threshold = 0.25f * std::max(std::fabs(after - m), std::fabs(before - m));
            const float edgeLuma = 0.5f * (m + other);

            // Walk both ways along the edge, on the line between this row (or
            // column) and the one across the edge, to where the stair ends.
            int distance[2] = {0, 0};
            float endLuma[2] = {0.0f, 0.0f};
            for (int way = 0; way < 2; ++way) {
                const int direction = way == 0 ? -1 : 1;
                int along = 0;
                float delta = 0.0f;
                for (int step : WALK_STEPS) {
                    along += step;
                    int px = x, py = y, qx = x, qy = y;
                    if (horizontal) {
                        px = qx = std::clamp(x + direction * along, 0, width - 1);
                        qy = y + side;
                    } else {
                        py = qy = std::clamp(y + direction * along, 0, height - 1);
                        qx = x + side;
                    }
                    delta = 0.5f * (luma(px, py) + luma(qx, qy)) - edgeLuma;
                    if (std::fabs(delta) >= threshold) {
                        break;
                    }
                }
                distance[way] = along;
                endLuma[way] = delta;
            }
            const int nearer = distance[0] < distance[1] ? 0 : 1;
            // The stair ends on this pixel's side only when its end turns the
            // other way from the pixel; otherwise this pixel is its far end.
            const bool stairEnd = (endLuma[nearer] < 0.0f) != (m < edgeLuma);
            const float place =
                0.5f - float(distance[nearer]) / float(distance[0] + distance[1]);
            const bool ridge = (before - m) * (after - m) > 0.0f;
            const float blend = (stairEnd ? place : 0.0f) * (ridge ? RIDGE_SHARE : 1.0f);
            if (blend <= 0.0f) {
                continue;
            }
            const int ox = horizontal ? x : x + side;
            const int oy = horizontal ? y + side : y;
            const uint8_t* here = frame + (size_t(y) * width + x) * FRAME_PIXEL_BYTES;
            const uint8_t* there = frame + (size_t(oy) * width + ox) * FRAME_PIXEL_BYTES;
            uint8_t* out = target + (size_t(y) * width + x) * FRAME_PIXEL_BYTES;
            for (int channel = 0; channel < 3; ++channel) {
                out[channel] = uint8_t(std::lround(float(here[channel]) +
                                                   (float(there[channel]) - float(here[channel])) *
                                                       blend));
            }
        }
    }
}
