// Transforms, start-up's frustum and screen outlines in plain double
// arithmetic, for expected positions that owe nothing to GL's own matrices.
#include "support/view_math.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <sstream>

namespace support {

namespace {

// The picture checks below index with these sizes, so a picture must hold 1024 * 768 * 3 bytes.
constexpr int WIDTH = 1024;
constexpr int HEIGHT = 768;
// Start-up's frustum: near plane 1 unit out, 4/3 wide and 1 high there.
constexpr double HALF_WIDTH_AT_NEAR = 2.0 / 3.0;
constexpr double HALF_HEIGHT_AT_NEAR = 0.5;
constexpr double NEAR = 1.0;
constexpr double VIEW_DISTANCE = 15.0;

double radians(double degrees) {
    return degrees * std::numbers::pi / 180.0;
}

// Twice the signed area of the triangle o, a, b: positive when b lies to the left of the line from
// o to a. (0, 0), (1, 0), (0, 1) gives 1.
double cross(const WindowPoint& o, const WindowPoint& a, const WindowPoint& b) {
    return (a[0] - o[0]) * (b[1] - o[1]) - (a[1] - o[1]) * (b[0] - o[0]);
}

// Signed distance of a point from a counter-clockwise convex outline's border:
// positive inside.
double depthInside(const Outline& outline, const WindowPoint& point) {
    double nearest = std::numeric_limits<double>::max();
    for (size_t i = 0; i < outline.size(); ++i) {
        const WindowPoint& a = outline[i];
        const WindowPoint& b = outline[(i + 1) % outline.size()];
        // Dividing by the edge's length turns the area into a distance in pixels, and the smallest
        // over the edges decides. In a square of side 10 the middle gives 5, and a point 2 pixels
        // beyond a side gives -2. Two equal neighbouring corners would divide by zero; outlineOf
        // leaves none.
        const double length = std::hypot(b[0] - a[0], b[1] - a[1]);
        nearest = std::min(nearest, cross(a, b, point) / length);
    }
    return nearest;
}

// The determinant of the matrix whose columns are a, b and c.
double determinant(const Point3& a, const Point3& b, const Point3& c) {
    return a[0] * (b[1] * c[2] - b[2] * c[1]) - b[0] * (a[1] * c[2] - a[2] * c[1]) +
           c[0] * (a[1] * b[2] - a[2] * b[1]);
}

} // namespace

Transform Transform::showView() {
    Transform view;
    view.translate(0.0, 0.0, -VIEW_DISTANCE);
    return view;
}

Transform& Transform::multiply(const double (&step)[4][4]) {
    // Collected apart from m_, because each old entry is needed for all four columns of its row.
    double product[4][4] = {};
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 4; ++c) {
            for (int k = 0; k < 4; ++k) {
                // The new step stands on the right, so the step written last acts on a point
                // first: translate(0, 0, -15) then scale(2) takes (1, 0, 0) to (2, 0, -15).
                product[r][c] += m_[r][k] * step[k][c];
            }
        }
    }
    std::copy(&product[0][0], &product[0][0] + 16, &m_[0][0]);
    return *this;
}

Transform& Transform::translate(double x, double y, double z) {
    // Rows are written out as on paper, for column vectors, so the translation is the last column.
    const double step[4][4] = {{1, 0, 0, x}, {0, 1, 0, y}, {0, 0, 1, z}, {0, 0, 0, 1}};
    return multiply(step);
}

Transform& Transform::scale(double factor) {
    const double f = factor;
    const double step[4][4] = {{f, 0, 0, 0}, {0, f, 0, 0}, {0, 0, f, 0}, {0, 0, 0, 1}};
    return multiply(step);
}

Transform& Transform::rotateX(double degrees) {
    const double c = std::cos(radians(degrees)), s = std::sin(radians(degrees));
    // A turn of 90 degrees takes the y axis to z.
    const double step[4][4] = {{1, 0, 0, 0}, {0, c, -s, 0}, {0, s, c, 0}, {0, 0, 0, 1}};
    return multiply(step);
}

Transform& Transform::rotateY(double degrees) {
    const double c = std::cos(radians(degrees)), s = std::sin(radians(degrees));
    // The minus sign sits in the lower row here, unlike in the other two turns: 90 degrees takes z
    // to x.
    const double step[4][4] = {{c, 0, s, 0}, {0, 1, 0, 0}, {-s, 0, c, 0}, {0, 0, 0, 1}};
    return multiply(step);
}

Transform& Transform::rotateZ(double degrees) {
    const double c = std::cos(radians(degrees)), s = std::sin(radians(degrees));
    // A turn of 90 degrees takes the x axis to y.
    const double step[4][4] = {{c, -s, 0, 0}, {s, c, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};
    return multiply(step);
}

Point3 Transform::apply(const Point3& point) const {
    Point3 out{};
    for (int r = 0; r < 3; ++r) {
        // Every step keeps the bottom row at 0, 0, 0, 1, so no division by a fourth coordinate is
        // needed.
        out[size_t(r)] = m_[r][0] * point[0] + m_[r][1] * point[1] + m_[r][2] * point[2] + m_[r][3];
    }
    return out;
}

Point3 Transform::applyToDirection(const Point3& direction) const {
    Point3 out{};
    for (int r = 0; r < 3; ++r) {
        // Scaling still counts, so the result need not have length 1; facesTheEye divides the
        // length out.
        out[size_t(r)] =
            m_[r][0] * direction[0] + m_[r][1] * direction[1] + m_[r][2] * direction[2];
    }
    return out;
}

WindowPoint toWindow(const Point3& eye) {
    // The eye looks down the negative z axis, so this is positive for points in front of it. The
    // point must not lie in the eye's own plane, where it would be 0.
    const double ahead = -eye[2] / NEAR;
    const double x = eye[0] / (ahead * HALF_WIDTH_AT_NEAR);
    const double y = eye[1] / (ahead * HALF_HEIGHT_AT_NEAR);
    // Maps -1..1 to the window's width and height. (0, 0, -15) lands at (512, 384); (10, 0, -15)
    // has x = 10 / (15 * 2/3) = 1 and lands on the right border, 1024.
    return {(x + 1.0) * WIDTH / 2.0, (y + 1.0) * HEIGHT / 2.0};
}

WindowPoint toWindow(const Transform& frame, const Point3& local) {
    return toWindow(frame.apply(local));
}

bool facesTheEye(const Transform& frame, const Point3& centre, const Point3& normal) {
    // The eye is the origin, so this position is also the line of sight to the face.
    const Point3 at = frame.apply(centre);
    const Point3 turned = frame.applyToDirection(normal);
    const double length =
        std::sqrt(at[0] * at[0] + at[1] * at[1] + at[2] * at[2]) *
        std::sqrt(turned[0] * turned[0] + turned[1] * turned[1] + turned[2] * turned[2]);
    // The cosine between line of sight and normal: -1 for a face seen straight on, 0 for one
    // edge-on. The normal may be carried by the same matrix as the points because the only scaling
    // is equal along all axes.
    return (at[0] * turned[0] + at[1] * turned[1] + at[2] * turned[2]) / length < -0.25;
}

std::array<double, 2> planeCoordinates(const WindowPoint& window, const Point3& origin,
                                       const Point3& first, const Point3& second) {
    // Undoes toWindow: the window position becomes the point of the near plane that projects
    // there, (512, 384) giving (0, 0, -1).
    const Point3 ray = {(window[0] * 2.0 / WIDTH - 1.0) * HALF_WIDTH_AT_NEAR * NEAR,
                        (window[1] * 2.0 / HEIGHT - 1.0) * HALF_HEIGHT_AT_NEAR * NEAR, -NEAR};
    // origin + a * first + b * second = t * ray, solved by Cramer's rule.
    const Point3 negated = {-origin[0], -origin[1], -origin[2]};
    // With t * ray brought to the left, the unknowns a, b and t have the columns first, second and
    // -ray, and the right side is -origin.
    const Point3 back = {-ray[0], -ray[1], -ray[2]};
    // Zero when the ray runs parallel to the plane, or first and second to each other; the caller
    // must pick a plane the ray meets.
    const double all = determinant(first, second, back);
    return {determinant(negated, second, back) / all, determinant(first, negated, back) / all};
}

Outline outlineOf(const std::vector<Point3>& eyeCorners) {
    Outline points;
    for (const Point3& corner : eyeCorners) {
        // A failed expectation is recorded and the loop goes on, so the outline is still made.
        EXPECT_LT(corner[2], -NEAR) << "a corner behind the near plane has no outline";
        points.push_back(toWindow(corner));
    }
    // Andrew's monotone chain.
    std::sort(points.begin(), points.end());
    // Each of the two passes adds a point at most once, so twice the points is room enough.
    Outline hull(2 * points.size());
    size_t k = 0;
    for (size_t i = 0; i < points.size(); ++i) {
        // Drops the last corner while it makes a right turn or none. Because zero counts too,
        // repeated points and points along a straight side go: after (0, 0) and (1, 0), adding (2,
        // 0) removes (1, 0).
        while (k >= 2 && cross(hull[k - 2], hull[k - 1], points[i]) <= 0.0) {
            --k;
        }
        hull[k++] = points[i];
    }
    // The way back along the upper side starts at the last point but one, since the last is
    // already in the hull. `lower` keeps this pass from removing corners of the finished lower
    // side.
    for (size_t i = points.size() - 1, lower = k + 1; i-- > 0;) {
        while (k >= lower && cross(hull[k - 2], hull[k - 1], points[i]) <= 0.0) {
            --k;
        }
        hull[k++] = points[i];
    }
    // The way back ends on the starting corner, which is dropped as a repeat. A single point
    // leaves an empty outline.
    hull.resize(k > 0 ? k - 1 : 0);
    return hull;
}

std::vector<Point3> cubeCorners(const Transform& frame, double half) {
    std::vector<Point3> corners;
    for (double x : {-half, half}) {
        for (double y : {-half, half}) {
            for (double z : {-half, half}) {
                // The corners come in no outline order, which is fine for outlineOf, as it sorts
                // them.
                corners.push_back(frame.apply({x, y, z}));
            }
        }
    }
    return corners;
}

testing::AssertionResult litExactlyInside(const std::vector<uint8_t>& picture,
                                          const std::vector<Outline>& outlines, int litAbove,
                                          double margin) {
    // Each outline's bounding box, widened by the margin: beyond it a pixel
    // is surely outside.
    std::vector<std::array<double, 4>> boxes;
    for (const Outline& outline : outlines) {
        // The box starts inside out, so the first corner sets all four sides.
        std::array<double, 4> box = {1e9, 1e9, -1e9, -1e9};
        for (const WindowPoint& p : outline) {
            box = {std::min(box[0], p[0] - margin), std::min(box[1], p[1] - margin),
                   std::max(box[2], p[0] + margin), std::max(box[3], p[1] + margin)};
        }
        boxes.push_back(box);
    }
    int darkInside = 0, litOutside = 0;
    std::ostringstream first;
    for (int y = 0; y < HEIGHT; ++y) {
        for (int x = 0; x < WIDTH; ++x) {
            // Pixel (0, 0) has its centre at (0.5, 0.5). The picture's rows start at the bottom
            // like window positions, so y needs no flipping.
            const WindowPoint centre = {x + 0.5, y + 0.5};
            // Stays at this lowest value when no outline is near, so a lit pixel there counts as
            // outside.
            double deepest = -std::numeric_limits<double>::max();
            for (size_t i = 0; i < outlines.size(); ++i) {
                const auto& box = boxes[i];
                // Fewer than three corners enclose no area. The box test is only a shortcut that
                // spares the edge distances for far pixels.
                if (outlines[i].size() < 3 || centre[0] < box[0] || centre[1] < box[1] ||
                    centre[0] > box[2] || centre[1] > box[3]) {
                    continue;
                }
                // The greatest depth stands for the union: being inside one outline is enough,
                // however far the pixel is from the others.
                deepest = std::max(deepest, depthInside(outlines[i], centre));
            }
            const uint8_t* p = &picture[(size_t(y) * WIDTH + size_t(x)) * 3];
            const bool lit = std::max({p[0], p[1], p[2]}) > litAbove;
            // Pixels within the margin of a border pass either way, since rasterizing may light
            // them or not: at 1.5, a depth of 1 or -1 is never wrong.
            const bool wrongInside = deepest > margin && !lit;
            const bool wrongOutside = deepest < -margin && lit;
            // Tested before the counters grow, so only the first wrong pixel is described.
            if ((wrongInside || wrongOutside) && darkInside + litOutside == 0) {
                first << " first at pixel (" << x << ", " << y << "), "
                      << (wrongInside ? "dark inside" : "lit outside");
            }
            darkInside += wrongInside;
            litOutside += wrongOutside;
        }
    }
    if (darkInside + litOutside == 0) {
        return testing::AssertionSuccess();
    }
    return testing::AssertionFailure() << darkInside << " pixels dark inside the outlines, "
                                       << litOutside << " lit outside them;" << first.str();
}

testing::AssertionResult showsEdgesButNoneAlongZ(const std::vector<uint8_t>& picture,
                                                 const Transform& frame, double half) {
    // Lines lit well above the background; the z edges' points plain black
    // wherever no other edge passes near them on screen.
    constexpr int LINE_LIT = 200;
    // Wider than the two pixels brightestNear looks to each side, so that a neighbouring line is
    // not taken for a lit z edge.
    constexpr double CLEARANCE = 4.0;
    std::vector<std::array<WindowPoint, 2>> drawnEdges;
    for (double a : {-half, half}) {
        for (double b : {-half, half}) {
            // Each pair of signs gives one edge along x and one along y, eight in all.
            drawnEdges.push_back({toWindow(frame, {-half, a, b}), toWindow(frame, {half, a, b})});
            drawnEdges.push_back({toWindow(frame, {a, -half, b}), toWindow(frame, {a, half, b})});
        }
    }
    const auto clearOfDrawnEdges = [&](const WindowPoint& p) {
        for (const auto& [from, to] : drawnEdges) {
            const double dx = to[0] - from[0], dy = to[1] - from[1];
            // How far along the segment the nearest point lies, held to its ends. From (0, 0) to
            // (10, 0), the point (13, 4) gives 1.3, held to 1, and so a distance of 5.
            const double along = std::clamp(
                ((p[0] - from[0]) * dx + (p[1] - from[1]) * dy) / (dx * dx + dy * dy), 0.0, 1.0);
            if (std::hypot(from[0] + along * dx - p[0], from[1] + along * dy - p[1]) < CLEARANCE) {
                return false;
            }
        }
        return true;
    };
    std::ostringstream wrong;
    int zPointsSeen = 0;
    for (double a : {-half, half}) {
        for (double b : {-half, half}) {
            // The points keep to the middle of each edge, away from the corners, where z edges
            // meet lit ones.
            for (double t : {-0.4 * half, 0.0, 0.4 * half}) {
                const Point3 alongX = {t, a, b}, alongY = {a, t, b}, alongZ = {a, b, t};
                for (const Point3& point : {alongX, alongY}) {
                    if (brightestNear(picture, toWindow(frame, point)) <= LINE_LIT) {
                        wrong << " dark at edge point (" << point[0] << ", " << point[1] << ", "
                              << point[2] << ");";
                    }
                }
                const WindowPoint z = toWindow(frame, alongZ);
                // A z point that falls on or near a drawn edge may rightly be lit, so it proves
                // nothing and is passed over.
                if (!clearOfDrawnEdges(z)) {
                    continue;
                }
                ++zPointsSeen;
                // Any light at all fails, so the background must be pure black.
                if (brightestNear(picture, z) != 0) {
                    wrong << " lit at z edge point (" << alongZ[0] << ", " << alongZ[1] << ", "
                          << alongZ[2] << ");";
                }
            }
        }
    }
    // Four z edges with three points each make 12. At least half must have been looked at, or the
    // check for dark edges could pass having tested hardly anything.
    if (zPointsSeen < 6) {
        wrong << " only " << zPointsSeen << " points of z edges lie clear of the other edges;"
              << " turn the cube so that more do";
    }
    if (wrong.str().empty()) {
        return testing::AssertionSuccess();
    }
    return testing::AssertionFailure() << wrong.str();
}

int brightestNear(const std::vector<uint8_t>& picture, const WindowPoint& at, int radius) {
    // A square wholly outside the window gives 0, the same as black.
    int best = 0;
    for (int dy = -radius; dy <= radius; ++dy) {
        for (int dx = -radius; dx <= radius; ++dx) {
            const int x = int(std::lround(at[0])) + dx;
            const int y = int(std::lround(at[1])) + dy;
            if (x < 0 || y < 0 || x >= WIDTH || y >= HEIGHT) {
                continue;
            }
            const uint8_t* p = &picture[(size_t(y) * WIDTH + size_t(x)) * 3];
            best = std::max({best, int(p[0]), int(p[1]), int(p[2])});
        }
    }
    return best;
}

} // namespace support
