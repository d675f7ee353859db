// Seeded PRNG and lattice value noise used by the texture generators.
#include "noise.h"

// Turns seeds into repeatable numbers in two separate ways. Prng advances its stored state on each
// draw, so its results depend on call order, while latticeHash depends on its arguments alone.
// valueNoise finds the cell holding a point, wraps its corners to the period and blends their four
// hashes; fractalNoise sums such layers and divides by their total weight.
uint32_t Prng::next() {
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    return state * 0x2545f491u;
}

// Dropping the low 8 bits leaves 24, which a float holds exactly, so the largest result is
// 16777215/16777216 and never rounds up to 1.
float Prng::uniform() { return static_cast<float>(next() >> 8) / 16777216.0f; }

float latticeHash(int x, int y, uint32_t seed) {
    uint32_t h = seed * 0x27d4eb2du;
    h ^= static_cast<uint32_t>(x) * 0x85ebca6bu;
    h = (h << 13) | (h >> 19);
    h ^= static_cast<uint32_t>(y) * 0xc2b2ae35u;
    h ^= h >> 16;
    h *= 0x7feb352du;
    h ^= h >> 15;
    h *= 0x846ca68bu;
    h ^= h >> 16;
    return static_cast<float>(h >> 8) / 16777216.0f;
}

namespace {

int wrap(int v, int period) {
    int m = v % period;
    return m < 0 ? m + period : m;
}

float fade(float t) { return t * t * (3.0f - 2.0f * t); }

int floorToInt(float v) {
    // The cast truncates towards zero: -1.25 becomes -1, which is above v, so it steps down to -2.
    int i = static_cast<int>(v);
    return (static_cast<float>(i) > v) ? i - 1 : i;
}

}  // namespace

float valueNoise(float x, float y, int period, uint32_t seed) {
    int x0 = floorToInt(x);
    int y0 = floorToInt(y);
    float fx = fade(x - static_cast<float>(x0));
    float fy = fade(y - static_cast<float>(y0));
    int xa = wrap(x0, period), xb = wrap(x0 + 1, period);
    int ya = wrap(y0, period), yb = wrap(y0 + 1, period);
    float top = latticeHash(xa, ya, seed) * (1.0f - fx) + latticeHash(xb, ya, seed) * fx;
    float bottom = latticeHash(xa, yb, seed) * (1.0f - fx) + latticeHash(xb, yb, seed) * fx;
    return top * (1.0f - fy) + bottom * fy;
}

float fractalNoise(float x, float y, int period, int octaves, uint32_t seed) {
    float sum = 0.0f;
    float weight = 0.5f;
    float total = 0.0f;
    for (int i = 0; i < octaves; ++i) {
        sum += valueNoise(x, y, period, seed + static_cast<uint32_t>(i) * 101u) * weight;
        total += weight;
        x *= 2.0f;
        y *= 2.0f;
        // The period doubles with the coordinates, so every octave still repeats over the same
        // span of the caller's x and y.
        period *= 2;
        weight *= 0.5f;
    }
    return sum / total;
}
