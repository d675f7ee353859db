// Ear clipping and mitred inset for simple counter-clockwise polygons.
#include "polygon.h"

#include <cmath>

namespace {

double cross(Vec2 o, Vec2 a, Vec2 b) { return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x); }

bool insideTriangle(Vec2 p, Vec2 a, Vec2 b, Vec2 c) {
    // Points on the boundary count as inside: a reflex corner touching the
    // ear's edge would otherwise slip through.
    return cross(a, b, p) >= 0.0 && cross(b, c, p) >= 0.0 && cross(c, a, p) >= 0.0;
}

double angleAt(Vec2 o, Vec2 a, Vec2 b) {
    double ux = a.x - o.x, uy = a.y - o.y, vx = b.x - o.x, vy = b.y - o.y;
    return std::atan2(std::fabs(ux * vy - uy * vx), ux * vx + uy * vy);
}

// The smallest angle of a triangle: the bigger, the better shaped.
double quality(Vec2 a, Vec2 b, Vec2 c) {
    return std::fmin(angleAt(a, b, c), std::fmin(angleAt(b, c, a), angleAt(c, a, b)));
}

}  // namespace

double doubleArea(const std::vector<Vec2>& polygon) {
    double sum = 0.0;
    for (size_t i = 0; i < polygon.size(); ++i) {
        const Vec2& a = polygon[i];
        const Vec2& b = polygon[(i + 1) % polygon.size()];
        sum += a.x * b.y - b.x * a.y;
    }
    return sum;
}

std::vector<std::array<int, 3>> triangulate(const std::vector<Vec2>& polygon) {
    std::vector<int> left;
    for (int i = 0; i < static_cast<int>(polygon.size()); ++i) left.push_back(i);
    std::vector<std::array<int, 3>> triangles;
    while (left.size() > 3) {
        const int n = static_cast<int>(left.size());
        int best = -1;
        double bestQuality = -1.0;
        for (int i = 0; i < n; ++i) {
            int ia = left[(i + n - 1) % n], ib = left[i], ic = left[(i + 1) % n];
            Vec2 a = polygon[ia], b = polygon[ib], c = polygon[ic];
            if (cross(a, b, c) <= 1e-12) continue;  // reflex or flat corner
            bool clear = true;
            for (int j = 0; j < n && clear; ++j) {
                int k = left[j];
                if (k == ia || k == ib || k == ic) continue;
                if (insideTriangle(polygon[k], a, b, c)) clear = false;
            }
            if (!clear) continue;
            double q = quality(a, b, c);
            if (q > bestQuality) {
                bestQuality = q;
                best = i;
            }
        }
        if (best < 0) return {};
        triangles.push_back({left[(best + n - 1) % n], left[best], left[(best + 1) % n]});
        left.erase(left.begin() + best);
    }
    if (left.size() == 3) triangles.push_back({left[0], left[1], left[2]});
    return triangles;
}

std::vector<Vec2> insetPolygon(const std::vector<Vec2>& polygon, double distance) {
    const size_t n = polygon.size();
    // Each edge moved along its inward normal (left of the edge direction).
    std::vector<Vec2> start(n), dir(n);
    for (size_t i = 0; i < n; ++i) {
        Vec2 a = polygon[i], b = polygon[(i + 1) % n];
        double dx = b.x - a.x, dy = b.y - a.y;
        double len = std::hypot(dx, dy);
        dir[i] = {dx / len, dy / len};
        start[i] = {a.x - dir[i].y * distance, a.y + dir[i].x * distance};
    }
    std::vector<Vec2> result(n);
    for (size_t i = 0; i < n; ++i) {
        size_t prev = (i + n - 1) % n;
        // Intersect line prev (start[prev] + s dir[prev]) with line i.
        double denom = dir[prev].x * dir[i].y - dir[prev].y * dir[i].x;
        double wx = start[i].x - start[prev].x, wy = start[i].y - start[prev].y;
        double s = (wx * dir[i].y - wy * dir[i].x) / denom;
        result[i] = {start[prev].x + s * dir[prev].x, start[prev].y + s * dir[prev].y};
    }
    return result;
}
