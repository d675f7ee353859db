// Plane polygons for the logo's letters: ear-clipping triangulation of the
// caps and the inward offset that shapes the bevel.
#pragma once

#include <array>
#include <vector>

struct Vec2 {
    double x = 0.0;
    double y = 0.0;
};

// Twice the signed area; positive for counter-clockwise corners.
double doubleArea(const std::vector<Vec2>& polygon);

// Triangulates a simple counter-clockwise polygon by ear clipping, always
// cutting the best-shaped ear so the caps avoid needless slivers. Returns
// index triples, counter-clockwise; empty if the polygon isn't simple.
std::vector<std::array<int, 3>> triangulate(const std::vector<Vec2>& polygon);

// Moves every edge of a counter-clockwise polygon `distance` inwards and
// joins the moved edges at their intersections (mitred corners).
std::vector<Vec2> insetPolygon(const std::vector<Vec2>& polygon, double distance);
