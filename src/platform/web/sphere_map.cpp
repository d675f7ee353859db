// GL's sphere map: the eye-space view vector reflected about the eye-space
// normal, projected onto the unit disc of the texture.
#include "platform/web/sphere_map.h"

#include <cmath>

namespace {

// Element (row, column) of a column-major 4x4 matrix.
float at(const float m[16], int row, int column) { return m[column * 4 + row]; }

} // namespace

SphereMapCoords sphereMapCoords(const float modelview[16], const float normal[3],
                                const float position[3], bool normalize) {
    // The eye-space vertex, and the unit vector from the eye to it.
    float eye[3];
    for (int row = 0; row < 3; ++row) {
        eye[row] = at(modelview, row, 3);
        for (int column = 0; column < 3; ++column) {
            eye[row] += at(modelview, row, column) * position[column];
        }
    }
    const float eyeLength = std::sqrt(eye[0] * eye[0] + eye[1] * eye[1] + eye[2] * eye[2]);
    float u[3] = {0.0f, 0.0f, 0.0f};
    if (eyeLength > 0.0f) {
        for (int i = 0; i < 3; ++i) {
            u[i] = eye[i] / eyeLength;
        }
    }

    // Normals go through the inverse transpose of the upper 3x3, which is its
    // cofactor matrix over its determinant.
    float cofactor[3][3];
    for (int row = 0; row < 3; ++row) {
        for (int column = 0; column < 3; ++column) {
            const int r1 = (row + 1) % 3;
            const int r2 = (row + 2) % 3;
            const int c1 = (column + 1) % 3;
            const int c2 = (column + 2) % 3;
            cofactor[row][column] = at(modelview, r1, c1) * at(modelview, r2, c2) -
                                    at(modelview, r1, c2) * at(modelview, r2, c1);
        }
    }
    const float determinant = at(modelview, 0, 0) * cofactor[0][0] +
                              at(modelview, 0, 1) * cofactor[0][1] +
                              at(modelview, 0, 2) * cofactor[0][2];
    float n[3];
    for (int row = 0; row < 3; ++row) {
        n[row] = 0.0f;
        for (int column = 0; column < 3; ++column) {
            n[row] += cofactor[row][column] * normal[column];
        }
        n[row] /= determinant;
    }
    if (normalize) {
        const float length = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
        if (length > 0.0f) {
            for (float& component : n) {
                component /= length;
            }
        }
    }

    const float nDotU = n[0] * u[0] + n[1] * u[1] + n[2] * u[2];
    float r[3];
    for (int i = 0; i < 3; ++i) {
        r[i] = u[i] - 2.0f * n[i] * nDotU;
    }
    const float m = 2.0f * std::sqrt(r[0] * r[0] + r[1] * r[1] + (r[2] + 1.0f) * (r[2] + 1.0f));
    if (m == 0.0f) {
        return {0.5f, 0.5f}; // r points straight back along -z: GL leaves it undefined
    }
    return {r[0] / m + 0.5f, r[1] / m + 0.5f};
}
