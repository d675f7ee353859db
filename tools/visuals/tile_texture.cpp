// tile.bmp: bold glazed tiles for the cube rows. Tiles alternate between a
// warm light and a cool darker glaze so the pattern reads at a distance;
// the bevels catch the same upper-left light as the warp panel.
#include <cmath>

#include "noise.h"
#include "relief.h"
#include "textures.h"

namespace {

constexpr int TILES = 4;
constexpr int CELL = TEXTURE_SIZE / TILES;
constexpr float GROUT = 3.5f;  // half the grout line, in pixels
constexpr float BEVEL = 7.0f;

// Distance from a pixel centre to the nearest grout line, in pixels.
float edgeDistance(int x, int y) {
    float cx = static_cast<float>(x % CELL) + 0.5f;
    float cy = static_cast<float>(y % CELL) + 0.5f;
    float dx = std::fmin(cx, CELL - cx);
    float dy = std::fmin(cy, CELL - cy);
    return std::fmin(dx, dy);
}

}  // namespace

Image makeTileTexture() {
    HeightField height(TEXTURE_SIZE, TEXTURE_SIZE);
    for (int y = 0; y < TEXTURE_SIZE; ++y) {
        for (int x = 0; x < TEXTURE_SIZE; ++x) {
            float d = edgeDistance(x, y) - GROUT;
            // A rounded shoulder, then a glaze that swells slightly.
            float shoulder = d <= 0.0f ? 0.0f : std::sqrt(smoothstep(0.0f, BEVEL, d));
            float swell = smoothstep(BEVEL, CELL * 0.5f, d) * 0.15f;
            float grain = fractalNoise(x / 16.0f, y / 16.0f, TEXTURE_SIZE / 16, 3, 7u) - 0.5f;
            height.at(x, y) = shoulder + swell + (d <= 0.0f ? grain * 0.6f : grain * 0.04f);
        }
    }

    const Rgb light{0.93f, 0.90f, 0.84f};
    const Rgb dark{0.45f, 0.55f, 0.68f};
    const Rgb grout{0.10f, 0.10f, 0.11f};

    Image image(TEXTURE_SIZE, TEXTURE_SIZE);
    for (int y = 0; y < TEXTURE_SIZE; ++y) {
        for (int x = 0; x < TEXTURE_SIZE; ++x) {
            int tx = x / CELL, ty = y / CELL;
            Rgb glaze = ((tx + ty) % 2 == 0) ? light : dark;
            // Each tile fired a little differently.
            float tone = 0.92f + 0.12f * latticeHash(tx, ty, 31u);
            float mottle = fractalNoise(x / 32.0f, y / 32.0f, TEXTURE_SIZE / 32, 4, 11u);
            float speck = latticeHash(x, y, 53u) > 0.985f ? -0.12f : 0.0f;
            glaze = glaze * (tone * (0.9f + 0.2f * mottle) + speck);

            float d = edgeDistance(x, y) - GROUT;
            float inTile = smoothstep(-0.8f, 0.8f, d);
            Rgb base = mix(grout * (0.8f + 0.4f * mottle), glaze, inTile);
            float lit = reliefLight(height, x, y, 3.0f);
            image.at(x, y) = base * lit;
        }
    }
    return image;
}
