// Height-field lighting shared by the tile and panel generators: bevels,
// grooves and rivets are drawn as heights and lit from the upper left, so
// every relief in the pictures agrees on where the light comes from.
#pragma once

#include <cstddef>
#include <vector>

struct HeightField {
    int width = 0;
    int height = 0;
    std::vector<float> values;

    HeightField(int w, int h) : width(w), height(h), values(static_cast<size_t>(w) * h, 0.0f) {}
    float& at(int x, int y) { return values[static_cast<size_t>(y) * width + x]; }
    // Wraps around the edges, matching the repeating textures.
    float wrapped(int x, int y) const;
};

// Lambert light plus a little specular for the slope at (x, y); `depth`
// converts height units into pixels. 1.0 for a flat surface.
float reliefLight(const HeightField& field, int x, int y, float depth);
