// Deterministic randomness for the generators: a small seeded PRNG and
// tileable value noise, so every run writes the same bytes.
#pragma once

#include <cstdint>

// xorshift-multiply generator; the same seed gives the same sequence on
// every platform.
class Prng {
public:
    explicit Prng(uint32_t seed) : state(seed ? seed : 0x9e3779b9u) {}
    uint32_t next();
    // Uniform in [0, 1).
    float uniform();
    float range(float lo, float hi) { return lo + (hi - lo) * uniform(); }

private:
    uint32_t state;
};

// A well-mixed hash of a lattice point, in [0, 1).
float latticeHash(int x, int y, uint32_t seed);

// Smooth value noise in [0, 1) that repeats every `period` lattice cells,
// so a texture built from it tiles without a seam.
float valueNoise(float x, float y, int period, uint32_t seed);

// Several octaves of valueNoise, each twice as fine and half as strong;
// the result stays in [0, 1).
float fractalNoise(float x, float y, int period, int octaves, uint32_t seed);
