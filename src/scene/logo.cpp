// The logo object's drawing and the model renderer under it: the logo is lit
// by one bluish light that moves with the object but not with its turning, and
// its optional shell is a smooth, sphere-mapped, additive copy drawn around it.
#include "scene/scene_objects.h"

#include <GL/gl.h>

namespace {

constexpr float LOGO_DISTANCE = -30.0f;
constexpr float LOGO_SCALE = 7.5f;
constexpr float LOGO_SPIN_RATE = 6.4f; // extra turn about y, times angle
constexpr int LOGO_TEXTURE_SLOT = 2;   // warppanel.bmp

constexpr float CORNER_TEXCOORDS[3][2] = {{0.0f, 0.0f}, {1.0f, 0.0f}, {1.0f, 1.0f}};

// Each triangle its own primitive, its colour and material set before it.
// With `cornerNormals` each corner's own direction from the model's origin is
// its normal, which rounds the shell off; the face normal is then overridden.
void drawTriangles(const Model& model, float red, float green, float blue, float alpha,
                   float scale, int textureSlot, bool cornerNormals) {
    for (const ModelTriangle& triangle : model.triangles) {
        glColor4f(red, green, blue, alpha);
        setLogoMaterial(textureSlot);
        glBegin(GL_TRIANGLES);
        glNormal3fv(triangle.normal);
        for (int corner = 0; corner < 3; ++corner) {
            const float* c = triangle.corners[corner];
            glTexCoord2fv(CORNER_TEXCOORDS[corner]);
            if (cornerNormals) {
                glNormal3f(scale * c[0], scale * c[1], scale * c[2]);
            }
            glVertex3f(scale * c[0], scale * c[1], scale * c[2]);
        }
        glEnd();
    }
}

void drawSolid(const Model& model, float red, float green, float blue, float scale,
               int textureSlot) {
    beginSolid();
    drawTriangles(model, red, green, blue, 1.0f, scale, textureSlot, false);
    endSolid();
}

void drawShell(const Model& model, float red, float green, float blue, float alpha, float scale,
               int textureSlot) {
    beginShell(textureSlot);
    drawTriangles(model, red, green, blue, alpha, scale, textureSlot, true);
    endShell();
}

// The logo's texture slot for a texture choice: the panel, or none.
int logoTextureSlot(int32_t textureChoice) {
    return textureChoice == LOGO_TEXTURE_SLOT ? LOGO_TEXTURE_SLOT : 0;
}

} // namespace

void drawModel(const Model& model, float red, float green, float blue, float alpha, float scale,
               int textureSlot, bool shell) {
    if (shell) {
        drawShell(model, red, green, blue, alpha, scale, textureSlot);
    } else {
        drawSolid(model, red, green, blue, scale, textureSlot);
    }
}

void LogoObject::draw() {
    const float red = cubeColour[0];
    const float green = cubeColour[1];
    const float blue = cubeColour[2];
    const float alpha = cubeColour[3];

    glPushMatrix();
    glTranslatef(0.0f, 0.0f, LOGO_DISTANCE);
    glTranslatef(position[0], position[1], position[2]);
    setLogoLight();
    glRotatef(axisRates[0] * angle, 0.0f, 1.0f, 0.0f);
    glRotatef(axisRates[1] * angle, 1.0f, 0.0f, 0.0f);
    glRotatef(axisRates[2] * angle, 0.0f, 1.0f, 0.0f);
    glRotatef(axisRates[3] * angle, 0.0f, 0.0f, 1.0f);
    glScalef(LOGO_SCALE, LOGO_SCALE, LOGO_SCALE);
    glRotatef(angle * LOGO_SPIN_RATE, 0.0f, 1.0f, 0.0f);

    const int slot = logoTextureSlot(textureChoice);
    drawModel(logoModel, red, green, blue, 1.0f, 1.0f, slot, false);
    if (altStyle) {
        drawModel(fattenedModel, red, green, blue, alpha, 1.0f, slot, true);
    }
    glPopMatrix();
    noteLogoDrawn(altStyle, slot);
}

void noteSkippedDraw(const SceneObject& object) {
    // Every frame draws shells: a cube row's, or the scroller's letters'.
    noteShellsDrawn();
    if (const auto* logo = dynamic_cast<const LogoObject*>(&object)) {
        noteLogoDrawn(logo->altStyle, logoTextureSlot(logo->textureChoice));
    }
}
