// The textured cube primitive of the cube rows and the scroller: six faces,
// each with its own texture slot, filled or as line segments, and an optional
// sphere-mapped additive shell that gives the cubes their shine.
#include "assets/assets.h"
#include "scene/scene_objects.h"

#include <GL/gl.h>

namespace {

constexpr int FACES = 6;

// Corners of each face as signs of the half edge, counter-clockwise seen from
// outside, in drawing order +Z, -Z, +Y, -Y, -X, +X. The texture coordinates of
// corners 1..4 are always (0,0), (1,0), (1,1), (0,1).
constexpr float FACE_CORNERS[FACES][4][3] = {
    {{-1.0f, 1.0f, 1.0f}, {-1.0f, -1.0f, 1.0f}, {1.0f, -1.0f, 1.0f}, {1.0f, 1.0f, 1.0f}},
    {{1.0f, 1.0f, -1.0f}, {1.0f, -1.0f, -1.0f}, {-1.0f, -1.0f, -1.0f}, {-1.0f, 1.0f, -1.0f}},
    {{-1.0f, 1.0f, 1.0f}, {1.0f, 1.0f, 1.0f}, {1.0f, 1.0f, -1.0f}, {-1.0f, 1.0f, -1.0f}},
    {{-1.0f, -1.0f, -1.0f}, {1.0f, -1.0f, -1.0f}, {1.0f, -1.0f, 1.0f}, {-1.0f, -1.0f, 1.0f}},
    {{-1.0f, 1.0f, -1.0f}, {-1.0f, -1.0f, -1.0f}, {-1.0f, -1.0f, 1.0f}, {-1.0f, 1.0f, 1.0f}},
    {{1.0f, 1.0f, 1.0f}, {1.0f, -1.0f, 1.0f}, {1.0f, -1.0f, -1.0f}, {1.0f, 1.0f, -1.0f}},
};
constexpr float CORNER_TEXCOORDS[4][2] = {{0.0f, 0.0f}, {1.0f, 0.0f}, {1.0f, 1.0f}, {0.0f, 1.0f}};

void bindSlot(int slot) {
    glBindTexture(GL_TEXTURE_2D, textureTable.names[slot]);
}

// One face as its own primitive. As GL_LINES the four corners make two
// segments (1-2 and 3-4), which is why no edge parallel to z is ever drawn.
void drawFace(int face, float halfSize, GLenum primitive) {
    glBegin(primitive);
    for (int corner = 0; corner < 4; ++corner) {
        const float* sign = FACE_CORNERS[face][corner];
        glTexCoord2fv(CORNER_TEXCOORDS[corner]);
        glVertex3f(sign[0] * halfSize, sign[1] * halfSize, sign[2] * halfSize);
    }
    glEnd();
}

} // namespace

void drawCube(bool lineMode, float red, float green, float blue, float alpha, float halfSize,
              int slotPosZ, int slotNegZ, int slotPosY, int slotNegY, int slotPosX, int slotNegX,
              int overlaySlot, bool overlay, float overlayGrow) {
    const int faceSlots[FACES] = {slotPosZ, slotNegZ, slotPosY, slotNegY, slotNegX, slotPosX};

    glEnable(GL_BLEND);
    glColor4f(red, green, blue, alpha);
    // The +Y slot alone decides texturing for the whole cube: the scroller
    // passes 0 everywhere, the rows one slot everywhere.
    if (slotPosY != 0) {
        glEnable(GL_TEXTURE_2D);
    } else {
        glDisable(GL_TEXTURE_2D);
    }
    glDisable(GL_LIGHTING);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    const GLenum primitive = lineMode ? GL_LINES : GL_QUADS;
    for (int face = 0; face < FACES; ++face) {
        bindSlot(faceSlots[face]);
        drawFace(face, halfSize, primitive);
    }
    if (!overlay) {
        return;
    }

    // The shell issues no normals: its sphere map follows whatever normal the
    // last logo drawing left current. Unlike the logo's, it is textured
    // whatever the faces were, and leaves the depth buffer as it is.
    beginShell(overlaySlot);
    glEnable(GL_TEXTURE_2D);
    glDepthMask(GL_FALSE);
    if (slotPosY != 0) {
        glColor4f(1.0f, 1.0f, 1.0f, 0.5f);
    } else {
        glColor4f(0.0f, 0.0f, 1.0f, 0.5f);
    }
    const float shellHalfSize = halfSize + overlayGrow;
    for (int face = 0; face < FACES; ++face) {
        drawFace(face, shellHalfSize, GL_QUADS);
    }
    endShell();
}
