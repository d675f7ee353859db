// Where the show's geometry should land on screen, worked out without GL:
// transforms composed in the order a drawing rule states them, start-up's
// fixed view, and the outline a convex solid makes, to hold against a picture.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <vector>

namespace support {

using Point3 = std::array<double, 3>;
using WindowPoint = std::array<double, 2>;

// A 4x4 affine transform. Each step multiplies on the right, as GL's matrix
// calls do, so steps are written in the order a drawing routine issues them.
class Transform {
public:
    // Start-up's modelview: the scene moved 15 units in front of the eye.
    static Transform showView();

    Transform& translate(double x, double y, double z);
    Transform& scale(double factor);
    // Right-handed turns by `degrees` about the x, y or z axis.
    Transform& rotateX(double degrees);
    Transform& rotateY(double degrees);
    Transform& rotateZ(double degrees);

    // The point in eye space.
    Point3 apply(const Point3& point) const;
    // A direction in eye space (the translation left out).
    Point3 applyToDirection(const Point3& direction) const;

private:
    Transform& multiply(const double (&step)[4][4]);
    double m_[4][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};
};

// Window position (origin bottom left, 1024x768) of an eye-space point
// through start-up's frustum.
WindowPoint toWindow(const Point3& eye);
// Window position of a point of a transform's local frame.
WindowPoint toWindow(const Transform& frame, const Point3& local);

// Whether a face of a solid drawn in `frame`, through `centre` with the
// outward normal `normal`, clearly turns towards the eye (more than about 15
// degrees from edge-on).
bool facesTheEye(const Transform& frame, const Point3& centre, const Point3& normal);

// Where a window position's ray, from the eye, meets the plane through
// `origin` spanned by `first` and `second` (all eye space): the plane's two
// coordinates (a, b) of origin + a * first + b * second.
std::array<double, 2> planeCoordinates(const WindowPoint& window, const Point3& origin,
                                       const Point3& first, const Point3& second);

// The screen outline of a convex solid: the convex hull of its corners'
// window positions, counter-clockwise. Corners must lie in front of the near
// plane.
using Outline = std::vector<WindowPoint>;
Outline outlineOf(const std::vector<Point3>& eyeCorners);
// The eight corners, in eye space, of the cube of half edge `half` centred on
// the frame's origin.
std::vector<Point3> cubeCorners(const Transform& frame, double half);

// Compares a picture (RGB rows bottom first, as readFramebuffer gives it) with
// the union of outlines: every pixel whose centre lies more than `margin`
// pixels inside an outline must be lit (a channel above `litAbove`), every
// pixel more than `margin` outside all of them dark.
testing::AssertionResult litExactlyInside(const std::vector<uint8_t>& picture,
                                          const std::vector<Outline>& outlines, int litAbove,
                                          double margin = 1.5);

// Checks a picture of a cube of half edge `half` drawn as line segments in
// `frame`: its edges parallel to x and y are lit (near three points each), its
// edges parallel to z dark.
testing::AssertionResult showsEdgesButNoneAlongZ(const std::vector<uint8_t>& picture,
                                                 const Transform& frame, double half);

// The brightest channel value in the square of side 2 * radius + 1 pixels
// around a window position, so a one-pixel line counts as hit whichever way
// the projection rounds.
int brightestNear(const std::vector<uint8_t>& picture, const WindowPoint& at, int radius = 2);

} // namespace support
