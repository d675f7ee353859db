// Lighting of height fields: central differences give the surface normal,
// a fixed light from the upper left and the viewer give its brightness.
#include "relief.h"

#include <cmath>

float HeightField::wrapped(int x, int y) const {
    x = ((x % width) + width) % width;
    y = ((y % height) + height) % height;
    return values[static_cast<size_t>(y) * width + x];
}

float reliefLight(const HeightField& field, int x, int y, float depth) {
    float dx = (field.wrapped(x + 1, y) - field.wrapped(x - 1, y)) * 0.5f * depth;
    float dy = (field.wrapped(x, y + 1) - field.wrapped(x, y - 1)) * 0.5f * depth;
    // Picture rows grow downwards, so "up" in the picture is -y.
    float nx = -dx, ny = -dy, nz = 1.0f;
    float len = std::sqrt(nx * nx + ny * ny + nz * nz);
    nx /= len;
    ny /= len;
    nz /= len;
    const float lx = -0.5f, ly = -0.6f, lz = 0.62f;  // upper left, normalised
    float flat = lz;
    float diffuse = nx * lx + ny * ly + nz * lz;
    // Half vector between the light and a viewer straight above.
    float hx = lx, hy = ly, hz = lz + 1.0f;
    float hl = std::sqrt(hx * hx + hy * hy + hz * hz);
    float spec = (nx * hx + ny * hy + nz * hz) / hl;
    spec = spec > 0.0f ? std::pow(spec, 40.0f) : 0.0f;
    float flatSpec = std::pow(hz / hl, 40.0f);
    return 0.35f + 0.65f * (diffuse > 0.0f ? diffuse : 0.0f) / flat + 0.5f * (spec - flatSpec);
}
