// Drawing of a cube row: each cube is drawn in the frame of the one before it,
// stepped two units along that frame's x axis and turned by the same four
// rotations, so the straight row of angle 0 coils into a helix as angle grows.
#include "scene/scene_objects.h"

#include <GL/gl.h>

namespace {

constexpr float CUBE_HALF_SIZE = 1.0f;
constexpr float CUBE_STEP = 2.0f; // touching cubes
constexpr int SHELL_SLOT = 3;     // env.bmp
constexpr float SHELL_GROW = 0.15f;

} // namespace

void CubeRow::draw() {
    glPushMatrix();
    glTranslatef(position[0], position[1], position[2]);
    // The count is a float and compared as one: 2.5 gives three cubes.
    for (int i = 0; float(i) < cubeCount; ++i) {
        glRotatef(angle * axisRates[0], 0.0f, 1.0f, 0.0f);
        glRotatef(angle * axisRates[1], 1.0f, 0.0f, 0.0f);
        glRotatef(angle * axisRates[2], 0.0f, 1.0f, 0.0f);
        glRotatef(angle * axisRates[3], 0.0f, 0.0f, 1.0f);
        drawCube(altStyle, cubeColour[0], cubeColour[1], cubeColour[2], cubeColour[3],
                 CUBE_HALF_SIZE, textureChoice, textureChoice, textureChoice, textureChoice,
                 textureChoice, textureChoice, SHELL_SLOT, true, SHELL_GROW);
        glTranslatef(CUBE_STEP, 0.0f, 0.0f);
    }
    glPopMatrix();
}
