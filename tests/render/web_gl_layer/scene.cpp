// The scene: what the show draws and the state changes between its
// primitives that batching must keep (textures, blending, depth mask and
// function, face winding, lighting with colour material, sphere-mapped
// shells, lines, a projection change, a scissored clear, a zoomed copy), each
// under its own modelview. Compiled with SCENE_NAMESPACE set to direct or layered.
#include "scene.h"

#include <GL/gl.h>

#include <cstdint>
#include <initializer_list>

namespace SCENE_NAMESPACE {

namespace {

constexpr float CORNERS[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
constexpr float TEXCOORDS[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};

// 2x2 texels of distinct colours, so that a flipped or shifted coordinate shows.
GLuint makeTexture(uint8_t shade) {
    const uint8_t texels[12] = {255, shade, 0, 0, 255, shade, shade, 0, 255, 255, 255, shade};
    GLuint name = 0;
    glGenTextures(1, &name);
    glBindTexture(GL_TEXTURE_2D, name);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, 3, 2, 2, 0, GL_RGB, GL_UNSIGNED_BYTE, texels);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    return name;
}

// A unit square in z = 0 (counter-clockwise seen from +z), as `mode` with
// its four corners.
void square(GLenum mode, float size) {
    glBegin(mode);
    for (int i = 0; i < 4; ++i) {
        glTexCoord2f(TEXCOORDS[i][0], TEXCOORDS[i][1]);
        glVertex3f(size * CORNERS[i][0], size * CORNERS[i][1], 0.0f);
    }
    glEnd();
}

// A square at (x, y, z), turned by `angle` about a slanted axis.
void placedSquare(GLenum mode, float x, float y, float z, float angle) {
    glPushMatrix();
    glTranslatef(x, y, z);
    glRotatef(angle, 0.3f, 1.0f, 0.2f);
    square(mode, 1.0f);
    glPopMatrix();
}

// A pyramid of four lit triangles, each with its own colour and face normal
// (not unit length), as the logo draws them: the material's white, set after
// the colour, is left alone by the colour material that tracks it.
void pyramid(float red, float green, float blue, float alpha, bool cornerNormals) {
    const float apex[3] = {0, 0, 1.5f};
    const GLfloat white[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    for (int side = 0; side < 4; ++side) {
        const float a[3] = {CORNERS[side][0], CORNERS[side][1], 0};
        const float b[3] = {CORNERS[(side + 1) % 4][0], CORNERS[(side + 1) % 4][1], 0};
        glColor4f(red, green - 0.2f * float(side), blue, alpha);
        glMaterialfv(GL_FRONT, GL_AMBIENT, white);
        glMaterialfv(GL_FRONT, GL_DIFFUSE, white);
        glBegin(GL_TRIANGLES);
        glNormal3f(3.0f * (a[0] + b[0]), 3.0f * (a[1] + b[1]), 2.0f);
        for (const float* corner : {a, b, apex}) {
            glTexCoord2f(corner[0], corner[1]);
            if (cornerNormals) {
                glNormal3f(corner[0], corner[1], corner[2]);
            }
            glVertex3f(corner[0], corner[1], corner[2]);
        }
        glEnd();
    }
}

} // namespace

void drawScene() {
    const GLuint warm = makeTexture(128);
    const GLuint cool = makeTexture(0);
    glViewport(0, 0, 1024, 768);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glFrustum(-2.0 / 3.0, 2.0 / 3.0, -0.5, 0.5, 1.0, 1000.0);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glTranslatef(0.0f, 0.0f, -15.0f);
    glClearColor(0.2f, 0.2f, 0.5f, 0.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glEnable(GL_CULL_FACE);

    // Textured, alpha-blended squares: a run on one texture, then another.
    glDisable(GL_LIGHTING);
    glEnable(GL_TEXTURE_2D);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glColor4f(0.5f, 1.0f, 1.0f, 0.8f);
    glBindTexture(GL_TEXTURE_2D, warm);
    placedSquare(GL_QUADS, -7, 4, 0, 20);
    placedSquare(GL_QUADS, -4.5f, 4, 0.5f, -30);
    glBindTexture(GL_TEXTURE_2D, cool);
    placedSquare(GL_QUADS, -2, 4, 1, 40);
    // Additive over them, then alpha-blended again.
    glBlendFunc(GL_SRC_ALPHA, GL_ONE);
    placedSquare(GL_QUADS, -3.2f, 3.4f, 2, 10);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    placedSquare(GL_QUADS, -5.5f, 2.8f, 2.5f, -15);

    // Wire-frame squares: two segments each, a colour each, untextured.
    glDisable(GL_TEXTURE_2D);
    for (int i = 0; i < 3; ++i) {
        glColor4f(1.0f, 0.3f * float(i), 0.2f, 1.0f);
        placedSquare(GL_LINES, 2.0f + 2.0f * float(i), 5, 0, 25.0f * float(i + 1));
    }

    // Lit, colour-tracked pyramids under a scaled, turned modelview, the
    // light placed through the translation only, as the logo does.
    const GLfloat lightPosition[4] = {-35.0f, 35.0f, 0.0f, 0.00001f};
    const GLfloat lightDiffuse[4] = {0.5f, 0.5f, 1.0f, 1.0f};
    const GLfloat lightSpecular[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    const GLfloat specular[4] = {0.64f, 0.64f, 0.64f, 1.0f};
    glDisable(GL_BLEND);
    glPushMatrix();
    glTranslatef(-3, -2.5f, 0);
    glLightfv(GL_LIGHT0, GL_POSITION, lightPosition);
    glLightfv(GL_LIGHT0, GL_DIFFUSE, lightDiffuse);
    glLightfv(GL_LIGHT0, GL_SPECULAR, lightSpecular);
    glRotatef(35, 1, 0.5f, 0);
    glScalef(2.5f, 2.5f, 1.5f);
    glShadeModel(GL_FLAT);
    glEnable(GL_LIGHTING);
    glEnable(GL_LIGHT0);
    glEnable(GL_NORMALIZE);
    glColorMaterial(GL_FRONT_AND_BACK, GL_AMBIENT_AND_DIFFUSE);
    glEnable(GL_COLOR_MATERIAL);
    glMaterialfv(GL_FRONT, GL_SPECULAR, specular);
    glMaterialf(GL_FRONT, GL_SHININESS, 64.0f);
    glEnable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, warm);
    pyramid(1.0f, 0.9f, 0.6f, 1.0f, false);
    // The light moves between two pyramids drawn alike.
    const GLfloat otherLight[4] = {20.0f, -10.0f, 30.0f, 0.00001f};
    glPushMatrix();
    glTranslatef(1.2f, -1.4f, 0.0f);
    glScalef(0.4f, 0.4f, 0.4f);
    glLightfv(GL_LIGHT0, GL_POSITION, otherLight);
    pyramid(1.0f, 0.9f, 0.6f, 1.0f, false);
    glLightfv(GL_LIGHT0, GL_POSITION, lightPosition);
    glPopMatrix();
    glShadeModel(GL_SMOOTH);
    glDisable(GL_COLOR_MATERIAL);

    // Its shell: sphere-mapped, additive, with no depth writes, then a square
    // behind it that only shows where the shell left the depth alone.
    glTexGeni(GL_S, GL_TEXTURE_GEN_MODE, GL_SPHERE_MAP);
    glTexGeni(GL_T, GL_TEXTURE_GEN_MODE, GL_SPHERE_MAP);
    glEnable(GL_TEXTURE_GEN_S);
    glEnable(GL_TEXTURE_GEN_T);
    glDisable(GL_NORMALIZE);
    glDepthMask(GL_FALSE);
    glDepthFunc(GL_LEQUAL);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE);
    glBindTexture(GL_TEXTURE_2D, cool);
    glScalef(1.2f, 1.2f, 1.2f);
    pyramid(0.5f, 0.8f, 1.0f, 0.5f, true);
    glDisable(GL_TEXTURE_GEN_S);
    glDisable(GL_TEXTURE_GEN_T);
    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);
    glPopMatrix();
    glDisable(GL_LIGHTING);
    glColor4f(0.9f, 0.9f, 0.1f, 1.0f);
    glBindTexture(GL_TEXTURE_2D, warm);
    placedSquare(GL_QUADS, -6.0f, -2.5f, -1.0f, 0);
    // Lit, its colour taken into the material when tracking starts.
    glEnable(GL_LIGHTING);
    glColor4f(0.3f, 1.0f, 0.4f, 1.0f);
    glEnable(GL_COLOR_MATERIAL);
    glNormal3f(0.0f, 0.0f, 1.0f);
    placedSquare(GL_QUADS, -8.0f, -6.0f, 0.0f, 0);
    glDisable(GL_COLOR_MATERIAL);
    glDisable(GL_LIGHTING);

    // A cube's shell with no normal of its own: the last one given counts.
    glEnable(GL_TEXTURE_GEN_S);
    glEnable(GL_TEXTURE_GEN_T);
    glEnable(GL_BLEND);
    glColor4f(1.0f, 1.0f, 1.0f, 0.5f);
    placedSquare(GL_QUADS, 2, -3, 0, 50);
    placedSquare(GL_QUADS, 4.5f, -3, 0, -50);
    glDisable(GL_TEXTURE_GEN_S);
    glDisable(GL_TEXTURE_GEN_T);
    glDisable(GL_BLEND);
    glDisable(GL_TEXTURE_2D);

    // Two shells alike but for the depth mask, then a square behind both.
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE);
    glColor4f(0.2f, 0.4f, 0.9f, 0.6f);
    glDepthMask(GL_FALSE);
    placedSquare(GL_QUADS, 7.0f, -1.5f, 0, 0);
    glDepthMask(GL_TRUE);
    placedSquare(GL_QUADS, 8.5f, -1.5f, 0, 0);
    glDisable(GL_BLEND);
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    glPushMatrix();
    glScalef(2.0f, 1.0f, 1.0f);
    placedSquare(GL_QUADS, 3.9f, -1.5f, -1.0f, 0);
    glPopMatrix();
    // The same square three times: less-or-equal lets the second through,
    // less keeps the third out.
    glColor4f(1.0f, 0.0f, 0.0f, 1.0f);
    placedSquare(GL_QUADS, 0, 6, 0, 30);
    glDepthFunc(GL_LEQUAL);
    glColor4f(0.0f, 1.0f, 0.0f, 1.0f);
    placedSquare(GL_QUADS, 0, 6, 0, 30);
    glDepthFunc(GL_LESS);
    glColor4f(0.0f, 0.0f, 1.0f, 1.0f);
    placedSquare(GL_QUADS, 0, 6, 0, 30);

    // Alike but for the winding that faces the eye: the second is culled.
    glColor4f(0.9f, 0.5f, 0.9f, 1.0f);
    placedSquare(GL_QUADS, 3, 2, 0, 0);
    glFrontFace(GL_CW);
    placedSquare(GL_QUADS, 4, 3, 0, 0);
    glFrontFace(GL_CCW);

    // Clockwise letters: the first faces the eye, the second is culled.
    glFrontFace(GL_CW);
    glColor4f(0.2f, 1.0f, 0.2f, 1.0f);
    glBegin(GL_QUADS);
    for (int i = 3; i >= 0; --i) {
        glVertex3f(6.0f + CORNERS[i][0], 1.5f + CORNERS[i][1], 0.0f);
    }
    glEnd();
    glBegin(GL_QUADS);
    for (int i = 0; i < 4; ++i) {
        glVertex3f(7.0f + CORNERS[i][0], 0.5f + CORNERS[i][1], 0.5f);
    }
    glEnd();
    glFrontFace(GL_CCW);

    // A strip, and a quad with a fifth corner that GL leaves out.
    glColor4f(1.0f, 0.5f, 0.0f, 1.0f);
    glBegin(GL_TRIANGLE_STRIP);
    glVertex3f(5, -6, 0);
    glVertex3f(7, -6, 0);
    glVertex3f(5, -4.5f, 0);
    glVertex3f(7, -5, 0);
    glEnd();
    glBegin(GL_QUADS);
    glVertex3f(7.5f, -6, 0);
    glVertex3f(9, -6, 0);
    glVertex3f(9, -4.5f, 0);
    glVertex3f(7.5f, -4.5f, 0);
    glVertex3f(8, -7, 0);
    glEnd();
    glBegin(GL_QUADS);
    glVertex3f(9.5f, -7, 0);
    glVertex3f(10, -7, 0);
    glVertex3f(10, -4.5f, 0);
    glVertex3f(9.5f, -4.5f, 0);
    glEnd();

    // Other projections: one for a square drawn while the projection is the
    // current matrix, then another for the next square.
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    glFrustum(-1.0, 1.0, -0.75, 0.75, 1.0, 1000.0);
    glColor4f(0.0f, 0.8f, 0.8f, 1.0f);
    square(GL_QUADS, 1.0f);
    glLoadIdentity();
    glFrustum(-0.5, 0.5, -0.375, 0.375, 1.0, 1000.0);
    glMatrixMode(GL_MODELVIEW);
    glColor4f(0.6f, 0.0f, 0.8f, 1.0f);
    placedSquare(GL_QUADS, 0, 0, -2, 0);
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    placedSquare(GL_QUADS, 1, -0.5f, -1, 15);

    // A scissored clear through what is drawn, and a fading overlay on top.
    glScissor(0, 0, 64, 768);
    glClearColor(0.8f, 0.1f, 0.1f, 0.0f);
    glColor4f(1.0f, 1.0f, 0.0f, 1.0f);
    placedSquare(GL_QUADS, -9.5f, 0, 0, 0);
    glEnable(GL_SCISSOR_TEST);
    glClear(GL_COLOR_BUFFER_BIT);
    glDisable(GL_SCISSOR_TEST);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDisable(GL_DEPTH_TEST);
    glColor4f(0.0f, 0.0f, 0.0f, 0.3f);
    glBegin(GL_QUADS);
    glVertex3f(-20.0f, -20.0f, 0.0f);
    glVertex3f(-2.0f, -20.0f, 0.0f);
    glVertex3f(-2.0f, 20.0f, 0.0f);
    glVertex3f(-20.0f, 20.0f, 0.0f);
    glEnd();
    glEnable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);

    // A zoomed copy in the window's own pixels, as the render scale's stretch
    // makes one: a part of the scene, twice as wide and half as high again,
    // over the lower right. Then a textured square: the copy leaves the
    // texture that was bound.
    glBindTexture(GL_TEXTURE_2D, warm);
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    glOrtho(0.0, 1024.0, 0.0, 768.0, -1.0, 1.0);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glPixelZoom(2.0f, 1.5f);
    glRasterPos2i(700, 40);
    glCopyPixels(330, 300, 150, 120, GL_COLOR);
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    glPopMatrix();
    glEnable(GL_TEXTURE_2D);
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    placedSquare(GL_QUADS, 6.0f, -4.0f, 1.0f, 20);
    glDisable(GL_TEXTURE_2D);
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_CULL_FACE);
    glFinish();
}

} // namespace SCENE_NAMESPACE
