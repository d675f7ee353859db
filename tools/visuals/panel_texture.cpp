// warppanel.bmp: a machined sci-fi panel. Every logo triangle shows the
// lower right half of the picture (texture corners (0,0), (1,0), (1,1)), so
// that half is drawn as a whole triangular plate and mirrored across the
// rising diagonal: on the logo each triangle becomes its own riveted plate
// with glowing seams, on a cube face the two halves meet in a lit seam.
#include <cmath>
#include <vector>

#include "noise.h"
#include "relief.h"
#include "textures.h"

namespace {

constexpr float SIZE = static_cast<float>(TEXTURE_SIZE);
constexpr float SQRT2 = 1.41421356f;
constexpr float SEAM = 3.5f;        // half width of the outer seam groove
constexpr float BAND = 26.5f;       // where the outer band ends
constexpr float RIVET_LINE = 15.0f;
constexpr float RIVET_RADIUS = 4.5f;
constexpr float PORT_RADIUS = 38.0f;

struct Point {
    float u, v;
};

// Incentre of the triangle (0,0), (S,0), (S,S) and its inradius.
const float INRADIUS = (SIZE + SIZE - SIZE * SQRT2) * 0.5f;
const Point INCENTRE{SIZE - INRADIUS, INRADIUS};

// Distance to the nearest edge of the lower right triangle (pixels).
float edgeDistance(Point p) {
    float bottom = p.v;
    float right = SIZE - p.u;
    float diagonal = (p.u - p.v) / SQRT2;
    return std::fmin(bottom, std::fmin(right, diagonal));
}

// The triangle shrunk by `inset` pixels, corners in order (0,0), (S,0), (S,S).
void insetCorners(float inset, Point out[3]) {
    out[0] = {inset * (1.0f + SQRT2), inset};
    out[1] = {SIZE - inset, inset};
    out[2] = {SIZE - inset, SIZE - inset * (1.0f + SQRT2)};
}

std::vector<Point> rivetCentres() {
    Point corner[3];
    insetCorners(RIVET_LINE, corner);
    std::vector<Point> rivets;
    for (int e = 0; e < 3; ++e) {
        Point a = corner[e], b = corner[(e + 1) % 3];
        float length = std::hypot(b.u - a.u, b.v - a.v);
        int steps = static_cast<int>(std::lround(length / 36.0f));
        for (int i = 0; i < steps; ++i) {
            float t = static_cast<float>(i) / static_cast<float>(steps);
            rivets.push_back({a.u + (b.u - a.u) * t, a.v + (b.v - a.v) * t});
        }
    }
    return rivets;
}

// Folds any picture point into the lower right triangle.
Point fold(int x, int y) {
    Point p{static_cast<float>(x) + 0.5f, SIZE - (static_cast<float>(y) + 0.5f)};
    if (p.v > p.u) p = {p.v, p.u};
    return p;
}

struct Surface {
    float height;
    Rgb albedo;
    Rgb glow;
};

Surface panelAt(Point p, const std::vector<Point>& rivets) {
    const Rgb steel{0.84f, 0.86f, 0.9f};
    const Rgb gunmetal{0.6f, 0.64f, 0.7f};
    const Rgb portMetal{0.34f, 0.38f, 0.45f};
    const Rgb seamGlow{0.55f, 0.95f, 1.0f};

    float d = edgeDistance(p);
    float brushed = fractalNoise(p.u / 64.0f, p.v / 5.0f, 1 << 20, 2, 5u);
    Surface s{0.0f, steel, {}};

    // Outer band with its bevelled edge, then a groove and the raised core.
    s.height = std::sqrt(smoothstep(SEAM, SEAM + 4.0f, d));
    float groove = smoothstep(BAND - 2.5f, BAND - 1.0f, d) * (1.0f - smoothstep(BAND + 1.0f, BAND + 2.5f, d));
    float core = smoothstep(BAND + 1.0f, BAND + 4.0f, d);
    s.height = s.height - 0.6f * groove + 0.25f * core;
    s.albedo = mix(steel, gunmetal, core) * (0.93f + 0.14f * brushed);
    s.albedo = s.albedo * (1.0f - 0.7f * groove);

    // The seam: a dark slot with light leaking out of it.
    float seamDark = 1.0f - smoothstep(SEAM - 1.0f, SEAM + 0.5f, d);
    s.albedo = mix(s.albedo, Rgb{0.04f, 0.05f, 0.06f}, seamDark);
    s.glow = seamGlow * (1.2f * std::exp(-d / 2.5f) + 0.3f * std::exp(-d / 9.0f));

    // Vents in the right-angle corner, parallel to the diagonal.
    float du = p.u - INCENTRE.u, dv = p.v - INCENTRE.v;
    float towardCorner = (du - dv) / SQRT2;
    for (int k = 0; k < 4; ++k) {
        float start = PORT_RADIUS + 8.0f + 7.0f * static_cast<float>(k);
        float inSlot = smoothstep(start, start + 1.0f, towardCorner) *
                       (1.0f - smoothstep(start + 3.5f, start + 4.5f, towardCorner)) *
                       smoothstep(BAND + 8.0f, BAND + 10.0f, d);
        s.height -= 0.7f * inSlot;
        s.albedo = mix(s.albedo, Rgb{0.03f, 0.03f, 0.04f}, inSlot);
        s.glow = s.glow + seamGlow * (0.35f * inSlot);
    }

    // The round port at the incentre: a recessed ring, a disc of fins and a
    // glowing hub.
    float r = std::hypot(du, dv);
    if (r < PORT_RADIUS + 3.0f) {
        float ring = smoothstep(PORT_RADIUS - 3.5f, PORT_RADIUS - 2.0f, r) *
                     (1.0f - smoothstep(PORT_RADIUS, PORT_RADIUS + 1.5f, r));
        float disc = 1.0f - smoothstep(PORT_RADIUS - 3.5f, PORT_RADIUS - 2.5f, r);
        s.height = s.height - 0.7f * ring - 0.25f * disc;
        s.albedo = mix(s.albedo, portMetal, disc) * (1.0f - 0.6f * ring);
        float angle = std::atan2(dv, du);
        float fin = 0.5f + 0.5f * std::cos(angle * 8.0f);
        float finBand = smoothstep(12.0f, 14.0f, r) * (1.0f - smoothstep(27.0f, 29.0f, r));
        float slit = smoothstep(0.55f, 0.8f, fin) * finBand;
        s.height -= 0.4f * slit;
        s.albedo = s.albedo * (1.0f - 0.8f * slit);
        s.glow = s.glow + seamGlow * (0.5f * slit);
        if (r < 10.0f) {
            float dome = std::sqrt(1.0f - (r / 10.0f) * (r / 10.0f));
            s.height += 0.5f * dome;
            s.albedo = mix(s.albedo, Rgb{0.8f, 0.82f, 0.86f}, 0.5f);
        }
        s.glow = s.glow + Rgb{0.8f, 0.95f, 1.0f} * (1.2f * std::exp(-r / 3.0f));
    }

    // Rivets: small domes with a dark rim.
    for (const Point& c : rivets) {
        float rd = std::hypot(p.u - c.u, p.v - c.v);
        if (rd < RIVET_RADIUS + 1.0f) {
            float t = rd / RIVET_RADIUS;
            if (t < 1.0f) {
                s.height += 0.8f * std::sqrt(1.0f - t * t);
                s.albedo = Rgb{0.78f, 0.8f, 0.84f};
            } else {
                s.albedo = s.albedo * 0.45f;
            }
        }
    }
    return s;
}

}  // namespace

Image makeWarpPanelTexture() {
    const std::vector<Point> rivets = rivetCentres();
    std::vector<Surface> surfaces;
    surfaces.reserve(static_cast<size_t>(TEXTURE_SIZE) * TEXTURE_SIZE);
    HeightField height(TEXTURE_SIZE, TEXTURE_SIZE);
    for (int y = 0; y < TEXTURE_SIZE; ++y) {
        for (int x = 0; x < TEXTURE_SIZE; ++x) {
            surfaces.push_back(panelAt(fold(x, y), rivets));
            height.at(x, y) = surfaces.back().height;
        }
    }

    Image image(TEXTURE_SIZE, TEXTURE_SIZE);
    for (int y = 0; y < TEXTURE_SIZE; ++y) {
        for (int x = 0; x < TEXTURE_SIZE; ++x) {
            const Surface& s = surfaces[static_cast<size_t>(y) * TEXTURE_SIZE + x];
            image.at(x, y) = s.albedo * reliefLight(height, x, y, 3.0f) + s.glow;
        }
    }
    return image;
}
