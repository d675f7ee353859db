// GL's sphere map: the eye-space view vector reflected about the eye-space
// normal, projected onto the unit disc of the texture.
#include "platform/web/sphere_map.h"

#include "platform/web/eye_space.h"

#include <cmath>

SphereMapCoords sphereMapFromEye(const float eyePosition[3], const float eyeNormal[3]) {
    // The unit vector from the eye to the vertex.
    const float* e = eyePosition;
    const float eyeLength = std::sqrt(e[0] * e[0] + e[1] * e[1] + e[2] * e[2]);
    float u[3] = {0.0f, 0.0f, 0.0f};
    if (eyeLength > 0.0f) {
        for (int i = 0; i < 3; ++i) {
            u[i] = e[i] / eyeLength;
        }
    }
    const float* n = eyeNormal;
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

SphereMapCoords sphereMapCoords(const float modelview[16], const float normal[3],
                                const float position[3], bool normalize) {
    EyeSpace eyeSpace;
    eyeSpace.setModelview(modelview);
    float eyePosition[4];
    float eyeNormal[3];
    eyeSpace.position(position, eyePosition);
    eyeSpace.normal(normal, normalize, eyeNormal);
    return sphereMapFromEye(eyePosition, eyeNormal);
}
