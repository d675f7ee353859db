// Letter shapes of the logo: bold, straight-edged V, Y and X with clipped
// outer corners, 1.2 high, set apart by a small gap. The V is drawn wider
// than the others so its notch opens wide enough for the glow shell, which
// is pushed out along the normals, not to reach across it.
#include <cmath>

#include "logo_mesh.h"

namespace {

constexpr double H = 1.2;
constexpr double V_WIDTH = 1.16;
constexpr double WIDTH = 1.0;  // of the Y and the X
constexpr double ARM = 0.34;   // horizontal width of a diagonal stroke
constexpr double STEM = 0.34;  // width of the Y's stem
constexpr double V_FOOT = 0.3; // width of the V's flat bottom
constexpr double GAP = 0.1;
constexpr double CLIP = 0.06;  // cut off each edge at a clipped outer corner

// Where a line through `from` parallel to `direction` crosses x = `x`.
double heightAt(Vec2 from, Vec2 direction, double x) {
    return from.y + (x - from.x) / direction.x * direction.y;
}

Vec2 toward(Vec2 from, Vec2 to, double distance) {
    double dx = to.x - from.x, dy = to.y - from.y;
    double len = std::hypot(dx, dy);
    return {from.x + dx / len * distance, from.y + dy / len * distance};
}

// Replaces the listed corners by two points CLIP along their edges, which
// also keeps the bevel's mitres short at the acute outer corners.
std::vector<Vec2> clipCorners(const std::vector<Vec2>& polygon, const std::vector<int>& corners) {
    std::vector<Vec2> out;
    const int n = static_cast<int>(polygon.size());
    for (int i = 0; i < n; ++i) {
        bool clip = false;
        for (int c : corners) clip = clip || c == i;
        const Vec2 p = polygon[i];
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
    const double w = V_WIDTH, mid = V_WIDTH * 0.5;
    const Vec2 footLeft{mid - V_FOOT * 0.5, 0.0};
    // The inner edges run parallel to the outer ones: strokes of even weight.
    const Vec2 outer{footLeft.x, -H};
    const double tip = heightAt({ARM, H}, outer, mid);
    return clipCorners({footLeft, {mid + V_FOOT * 0.5, 0.0}, {w, H}, {w - ARM, H}, {mid, tip}, {ARM, H},
                        {0.0, H}},
                       {0, 1, 2, 6});
}

std::vector<Vec2> letterY() {
    const double w = WIDTH, mid = WIDTH * 0.5;
    const double fork = 0.52;  // height where the arms leave the stem
    const Vec2 stemRight{mid + STEM * 0.5, fork};
    const Vec2 arm{w - stemRight.x, H - fork};
    const double tip = heightAt({w - ARM, H}, arm, mid);
    return clipCorners({{mid - STEM * 0.5, 0.0}, {mid + STEM * 0.5, 0.0}, stemRight, {w, H}, {w - ARM, H},
                        {mid, tip}, {ARM, H}, {0.0, H}, {mid - STEM * 0.5, fork}},
                       {0, 1, 3, 7});
}

std::vector<Vec2> letterX() {
    const double w = WIDTH, mid = WIDTH * 0.5;
    // Strokes from (0..ARM, 0) to (w-ARM..w, H) and mirrored; the notches
    // are where their edges cross.
    const double notch = (w - 2.0 * ARM) / (2.0 * (w - ARM)) * H;
    const double side = ARM + 0.5 * (w - ARM);  // x of the right notch, at mid height
    return clipCorners({{0.0, 0.0}, {ARM, 0.0}, {mid, notch}, {w - ARM, 0.0}, {w, 0.0}, {side, H * 0.5},
                        {w, H}, {w - ARM, H}, {mid, H - notch}, {ARM, H}, {0.0, H}, {w - side, H * 0.5}},
                       {0, 4, 6, 10});
}

}  // namespace

std::vector<std::vector<Vec2>> logoOutlines() {
    std::vector<std::vector<Vec2>> letters = {letterV(), letterY(), letterX()};
    const double offsets[3] = {0.0, V_WIDTH + GAP, V_WIDTH + WIDTH + 2.0 * GAP};
    double lo[2] = {1e30, 1e30}, hi[2] = {-1e30, -1e30};
    for (size_t i = 0; i < letters.size(); ++i) {
        for (Vec2& p : letters[i]) {
            p.x += offsets[i];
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
