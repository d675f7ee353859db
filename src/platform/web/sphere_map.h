// GL's sphere-map texture-coordinate generation as plain arithmetic, for the
// browser's GL emulation, which has none. Plain C++ so that the desktop tests
// can hold it against the real GL's own generation.
#pragma once

struct SphereMapCoords {
    float s;
    float t;
};

// The s,t that GL_SPHERE_MAP gives a vertex at `eyePosition` with the normal
// `eyeNormal`, both in eye coordinates (the normal as GL's vertex stage makes
// it: through the inverse transpose, unit length only under GL_NORMALIZE).
SphereMapCoords sphereMapFromEye(const float eyePosition[3], const float eyeNormal[3]);

// The same from object coordinates, under `modelview` (column-major, as
// glGetFloatv returns it). `normalize` is whether GL_NORMALIZE is enabled.
SphereMapCoords sphereMapCoords(const float modelview[16], const float normal[3],
                                const float position[3], bool normalize);
