// Object coordinates to eye coordinates, as GL's vertex stage does it: the
// modelview for positions, the inverse transpose of its upper 3x3 for normals.
// Plain C++, so that the browser's GL layer can hand eye-space vertices to a
// draw that spans many modelviews, and the desktop tests can check it.
#pragma once

class EyeSpace {
public:
    // `modelview` is column-major, as glGetFloatv returns it; the normal
    // matrix is redone only when it differs from the one held.
    void setModelview(const float modelview[16]);

    // The eye-space position (x, y, z, w) of an object-space point.
    void position(const float object[3], float eye[4]) const;
    // The eye-space normal, made unit length when `normalize` (GL_NORMALIZE).
    void normal(const float object[3], bool normalize, float eye[3]) const;

private:
    float modelview_[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    float normalMatrix_[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}; // [row][column]
};
