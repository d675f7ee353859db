// Letter shapes of the logo: bold, straight-edged V, Y and X whose sharp
// outer corners are clipped, drawn on a 1.0 x 1.2 body each and set apart
// by a small gap.
#include <cmath>

#include "logo_mesh.h"

namespace {

constexpr double W = 1.0;
constexpr double H = 1.2;
constexpr double ARM = 0.36;   // horizontal width of a diagonal stroke
constexpr double STEM = 0.36;  // width of the Y's stem
constexpr double GAP = 0.12;
constexpr double CLIP = 0.06;  // length cut off each edge at a clipped corner

// Where the inner edge of a stroke, parallel to its outer edge, meets the
// letter's centre line.
double innerMeet(Vec2 outerFrom, Vec2 outerTo, Vec2 innerFrom) {
    double s = (W * 0.5 - innerFrom.x) / (outerTo.x - outerFrom.x);
    return innerFrom.y + s * (outerTo.y - outerFrom.y);
}

Vec2 toward(Vec2 from, Vec2 to, double distance) {
    double dx = to.x - from.x, dy = to.y - from.y;
    double len = std::hypot(dx, dy);
    return {from.x + dx / len * distance, from.y + dy / len * distance};
}

// Replaces the listed corners by two points CLIP along their edges, which
// also keeps the bevel's mitres short at acute corners.
std::vector<Vec2> clipCorners(const std::vector<Vec2>& polygon, const std::vector<int>& corners) {
    std::vector<Vec2> out;
    const int n = static_cast<int>(polygon.size());
    for (int i = 0; i < n; ++i) {
        bool clip = false;
        for (int c : corners) clip = clip || c == i;
        Vec2 p = polygon[i];
        if (!clip) {
            out.push_back(p);
            continue;
        }
        out.push_back(toward(p, polygon[(i + n - 1) % n], CLIP));
        out.push_back(toward(p, polygon[(i + 1) % n], CLIP));
    }
    return out;
}

std::vector<Vec2> letterV() {
    const double foot = ARM;  // width of the flat bottom
    Vec2 bottomLeft{W * 0.5 - foot * 0.5, 0.0};
    double meet = innerMeet({0.0, H}, bottomLeft, {ARM, H});
    return clipCorners({bottomLeft, {W * 0.5 + foot * 0.5, 0.0}, {W, H}, {W - ARM, H},
                        {W * 0.5, meet}, {ARM, H}, {0.0, H}},
                       {0, 1, 2, 6});
}

std::vector<Vec2> letterY() {
    const double fork = 0.52;  // height where the arms leave the stem
    Vec2 stemRight{W * 0.5 + STEM * 0.5, fork};
    double meet = innerMeet(stemRight, {W, H}, {W - ARM, H});
    return clipCorners({{W * 0.5 - STEM * 0.5, 0.0}, {W * 0.5 + STEM * 0.5, 0.0}, stemRight,
                        {W, H}, {W - ARM, H}, {W * 0.5, meet}, {ARM, H}, {0.0, H},
                        {W * 0.5 - STEM * 0.5, fork}},
                       {0, 1, 3, 7});
}

std::vector<Vec2> letterX() {
    // Strokes from (0..ARM, 0) to (W-ARM..W, H) and mirrored; the notches
    // are where their edges cross.
    double notch = (W - 2.0 * ARM) / (2.0 * (W - ARM)) * H;
    double side = ARM + 0.5 * (W - ARM);  // x of the right notch, at mid height
    return clipCorners({{0.0, 0.0}, {ARM, 0.0}, {W * 0.5, notch}, {W - ARM, 0.0}, {W, 0.0},
                        {side, H * 0.5}, {W, H}, {W - ARM, H}, {W * 0.5, H - notch}, {ARM, H},
                        {0.0, H}, {W - side, H * 0.5}},
                       {0, 4, 6, 10});
}

}  // namespace

std::vector<std::vector<Vec2>> logoOutlines() {
    std::vector<std::vector<Vec2>> letters = {letterV(), letterY(), letterX()};
    double lo[2] = {1e30, 1e30}, hi[2] = {-1e30, -1e30};
    for (size_t i = 0; i < letters.size(); ++i) {
        for (Vec2& p : letters[i]) {
            p.x += static_cast<double>(i) * (W + GAP);
            lo[0] = std::fmin(lo[0], p.x);
            hi[0] = std::fmax(hi[0], p.x);
            lo[1] = std::fmin(lo[1], p.y);
            hi[1] = std::fmax(hi[1], p.y);
        }
    }
    // Centre the bounding box, not the letter bodies: the clipped corners
    // make the two ends of the word differ slightly.
    for (std::vector<Vec2>& letter : letters) {
        for (Vec2& p : letter) {
            p.x -= (lo[0] + hi[0]) * 0.5;
            p.y -= (lo[1] + hi[1]) * 0.5;
        }
    }
    return letters;
}
