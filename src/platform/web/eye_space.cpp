// Object to eye coordinates: positions through the modelview, normals through
// the inverse transpose of its upper 3x3 (its cofactor matrix over its
// determinant).
#include "platform/web/eye_space.h"

#include <cmath>
#include <cstring>

namespace {

// Element (row, column) of a column-major 4x4 matrix.
float at(const float m[16], int row, int column) { return m[column * 4 + row]; }

} // namespace

void EyeSpace::setModelview(const float modelview[16]) {
    // The comparison is bytewise. The held matrix starts as the identity and so does the normal
    // matrix, so the two agree even before the first call.
    if (std::memcmp(modelview, modelview_, sizeof modelview_) == 0) {
        return;
    }
    std::memcpy(modelview_, modelview, sizeof modelview_);
    float cofactor[3][3];
    for (int row = 0; row < 3; ++row) {
        for (int column = 0; column < 3; ++column) {
            // Taking the next two rows and columns cyclically builds in the cofactor's sign. For
            // row 0, column 1 it gives m12 * m20 - m10 * m22, already the negated minor.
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
    for (int row = 0; row < 3; ++row) {
        for (int column = 0; column < 3; ++column) {
            // No transpose here: the inverse is the transposed cofactor matrix over the
            // determinant, so its transpose is this. A uniform scale of 2 gives 4 / 8 = 0.5 on the
            // diagonal.
            normalMatrix_[row][column] = cofactor[row][column] / determinant;
        }
    }
}

void EyeSpace::position(const float object[3], float eye[4]) const {
    for (int row = 0; row < 4; ++row) {
        // Starting from the translation column treats the point as having w = 1.
        eye[row] = at(modelview_, row, 3);
        for (int column = 0; column < 3; ++column) {
            eye[row] += at(modelview_, row, column) * object[column];
        }
    }
}

void EyeSpace::normal(const float object[3], bool normalize, float eye[3]) const {
    for (int row = 0; row < 3; ++row) {
        eye[row] = 0.0f;
        for (int column = 0; column < 3; ++column) {
            eye[row] += normalMatrix_[row][column] * object[column];
        }
    }
    if (normalize) {
        const float length = std::sqrt(eye[0] * eye[0] + eye[1] * eye[1] + eye[2] * eye[2]);
        // A zero normal stays zero instead of being divided by zero.
        if (length > 0.0f) {
            for (int i = 0; i < 3; ++i) {
                eye[i] /= length;
            }
        }
    }
}
