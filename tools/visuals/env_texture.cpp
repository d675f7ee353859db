// env.bmp: the world as a mirrored ball sees it, in OpenGL's sphere-map
// layout. A shell that faces the viewer samples the middle of the picture,
// so the horizon and the sun sit close to the centre; outside the ball the
// rim colour is carried on so linear filtering never pulls in black.
#include <cmath>

#include "noise.h"
#include "textures.h"

namespace {

struct Dir {
    float x, y, z;
};

float dot(Dir a, Dir b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

Dir normalise(Dir d) {
    float len = std::sqrt(dot(d, d));
    return {d.x / len, d.y / len, d.z / len};
}

// The world's horizon dips a little so it passes just below the centre.
constexpr float HORIZON = -0.12f;

Rgb skyAt(Dir r) {
    const Rgb zenith{0.06f, 0.16f, 0.48f};
    const Rgb haze{0.62f, 0.76f, 0.98f};
    float up = clamp01((r.y - HORIZON) / (1.0f - HORIZON));
    Rgb sky = mix(haze, zenith, std::pow(up, 0.55f));
    // Soft clouds projected on a plane above.
    float height = r.y - HORIZON + 0.08f;
    float cx = r.x / height * 1.6f, cz = r.z / height * 1.6f;
    float cloud = fractalNoise(cx + 40.0f, cz + 40.0f, 1 << 16, 4, 17u);
    cloud = smoothstep(0.52f, 0.8f, cloud) * smoothstep(0.0f, 0.25f, up);
    return mix(sky, Rgb{0.92f, 0.94f, 1.0f}, 0.55f * cloud);
}

Rgb groundAt(Dir r) {
    const Rgb nearGround{0.04f, 0.045f, 0.06f};
    const Rgb farGround{0.34f, 0.32f, 0.36f};
    float down = clamp01((HORIZON - r.y) / (1.0f + HORIZON));
    // A chequered floor one unit below the eye, fading into haze.
    float t = 1.0f / (HORIZON - r.y + 1e-4f);
    float fx = r.x * t * 0.9f, fz = r.z * t * 0.9f;
    int check = (static_cast<int>(std::floor(fx)) + static_cast<int>(std::floor(fz))) & 1;
    float fadeOut = smoothstep(0.02f, 0.35f, down);
    Rgb tiles = check ? Rgb{0.16f, 0.17f, 0.22f} : Rgb{0.05f, 0.05f, 0.07f};
    return mix(farGround, mix(tiles, nearGround, 0.3f * down), fadeOut);
}

// Distant hills: a dark band just above the horizon whose height follows
// the direction around the ball.
float hillHeight(Dir r) {
    float azimuth = std::atan2(r.x, r.z);
    float n = fractalNoise(azimuth * 3.0f + 20.0f, 0.5f, 1 << 16, 3, 23u);
    return HORIZON + 0.02f + 0.09f * n * n;
}

Rgb environment(Dir r) {
    const Dir sun = normalise({-0.35f, 0.42f, 0.84f});
    Rgb colour = r.y > HORIZON ? skyAt(r) : groundAt(r);
    if (r.y > HORIZON && r.y < hillHeight(r)) colour = Rgb{0.12f, 0.12f, 0.17f};
    // A bright line where sky meets ground, as on polished chrome.
    float line = std::exp(-std::fabs(r.y - HORIZON) / 0.012f);
    colour = colour + Rgb{1.0f, 0.95f, 0.85f} * (0.9f * line);
    float s = std::fmax(0.0f, dot(r, sun));
    colour = colour + Rgb{1.0f, 0.97f, 0.9f} * (4.0f * std::pow(s, 900.0f) + 0.45f * std::pow(s, 24.0f));
    return colour;
}

}  // namespace

Image makeEnvTexture() {
    Image image(TEXTURE_SIZE, TEXTURE_SIZE);
    const float half = TEXTURE_SIZE * 0.5f;
    for (int y = 0; y < TEXTURE_SIZE; ++y) {
        for (int x = 0; x < TEXTURE_SIZE; ++x) {
            // The picture's top row is its highest t, so "up" is -y.
            float nx = (static_cast<float>(x) + 0.5f - half) / half;
            float ny = (half - static_cast<float>(y) - 0.5f) / half;
            float r2 = nx * nx + ny * ny;
            const float rim = 0.995f;
            if (r2 > rim * rim) {
                float scale = rim / std::sqrt(r2);
                nx *= scale;
                ny *= scale;
                r2 = rim * rim;
            }
            float nz = std::sqrt(1.0f - r2);
            // The eye looks down -z; reflect that ray off the ball's normal.
            Dir reflected{2.0f * nz * nx, 2.0f * nz * ny, 2.0f * nz * nz - 1.0f};
            image.at(x, y) = environment(reflected);
        }
    }
    return image;
}
