// The logo object's drawing and the model renderer under it: the logo is lit
// by one bluish light that moves with the object but not with its turning, and
// its optional shell is a smooth, sphere-mapped, additive copy drawn around it.
#include "scene/scene_objects.h"

#include "state/state.h"

#include <GL/gl.h>

namespace {

// w is tiny but not 0: a point light so far away that its rays are nearly
// parallel, placed through the object's translation.
constexpr GLfloat LIGHT_POSITION[4] = {-35.0f, 35.0f, 0.0f, 0.00001f};
constexpr GLfloat LIGHT_DIFFUSE[4] = {0.5f, 0.5f, 1.0f, 1.0f};
constexpr GLfloat LIGHT_AMBIENT[4] = {0.1f, 0.1f, 0.2f, 1.0f};
constexpr GLfloat LIGHT_SPECULAR[4] = {1.0f, 1.0f, 1.0f, 1.0f};

constexpr GLfloat MATERIAL_AMBIENT[4] = {1.0f, 1.0f, 1.0f, 1.0f};
constexpr GLfloat MATERIAL_DIFFUSE[4] = {1.0f, 1.0f, 1.0f, 1.0f};
constexpr GLfloat MATERIAL_SPECULAR[4] = {0.64f, 0.64f, 0.64f, 1.0f};
constexpr GLfloat MATERIAL_SHININESS = 64.0f;

constexpr float LOGO_DISTANCE = -30.0f;
constexpr float LOGO_SCALE = 7.5f;
constexpr float LOGO_SPIN_RATE = 6.4f; // extra turn about y, times angle
constexpr int LOGO_TEXTURE_SLOT = 2;   // warppanel.bmp

constexpr float CORNER_TEXCOORDS[3][2] = {{0.0f, 0.0f}, {1.0f, 0.0f}, {1.0f, 1.0f}};

// What the drawing so far has left that later frames draw with, drawn or
// skipped by a seek (see restoreDrawingLeftovers).
struct Leftovers {
    bool shells = false; // a shell was drawn: the depth function is less-or-equal
    bool logo = false;   // a logo object was drawn
    bool logoShell = false; // the last of them drew its shell
    int32_t logoTextureSlot = 0;
};
Leftovers leftovers;

// Set before the rotations: the light follows the object's place, not its turn.
void setLight() {
    glLightfv(GL_LIGHT0, GL_POSITION, LIGHT_POSITION);
    glLightfv(GL_LIGHT0, GL_DIFFUSE, LIGHT_DIFFUSE);
    glLightfv(GL_LIGHT0, GL_AMBIENT, LIGHT_AMBIENT);
    glLightfv(GL_LIGHT0, GL_SPECULAR, LIGHT_SPECULAR);
}

void setMaterialAndTexture(int textureSlot) {
    glMaterialfv(GL_FRONT, GL_AMBIENT, MATERIAL_AMBIENT);
    glMaterialfv(GL_FRONT, GL_DIFFUSE, MATERIAL_DIFFUSE);
    glMaterialfv(GL_FRONT, GL_SPECULAR, MATERIAL_SPECULAR);
    glMaterialf(GL_FRONT, GL_SHININESS, MATERIAL_SHININESS);
    if (textureSlot != 0) {
        glEnable(GL_TEXTURE_2D);
        glBindTexture(GL_TEXTURE_2D, textureTable.names[textureSlot]);
    } else {
        glDisable(GL_TEXTURE_2D);
    }
}

// Each triangle its own primitive, its colour and material set before it.
// With `cornerNormals` each corner's own direction from the model's origin is
// its normal, which rounds the shell off; the face normal is then overridden.
void drawTriangles(const Model& model, float red, float green, float blue, float alpha,
                   float scale, int textureSlot, bool cornerNormals) {
    for (const ModelTriangle& triangle : model.triangles) {
        glColor4f(red, green, blue, alpha);
        setMaterialAndTexture(textureSlot);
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

// The solid pass's state around its triangles, and the shell's: what each
// leaves behind is what a seek puts back for a logo it skipped.
void beginSolid() {
    glShadeModel(GL_FLAT);
    glEnable(GL_LIGHTING);
    glEnable(GL_CULL_FACE);
    glEnable(GL_DEPTH_TEST);
    // The face normals aren't unit length; GL scales them.
    glEnable(GL_NORMALIZE);
    glEnable(GL_LIGHT0);
    glColorMaterial(GL_FRONT_AND_BACK, GL_AMBIENT_AND_DIFFUSE);
    glEnable(GL_COLOR_MATERIAL);
    glDisable(GL_BLEND);
}
void endSolid() { glShadeModel(GL_SMOOTH); }

void beginShell(int textureSlot) {
    glTexGeni(GL_S, GL_TEXTURE_GEN_MODE, GL_SPHERE_MAP);
    glTexGeni(GL_T, GL_TEXTURE_GEN_MODE, GL_SPHERE_MAP);
    glEnable(GL_TEXTURE_GEN_S);
    glEnable(GL_TEXTURE_GEN_T);
    glDepthFunc(GL_LEQUAL);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE);
    glBindTexture(GL_TEXTURE_2D, textureTable.names[textureSlot]);
}
void endShell() {
    glDisable(GL_TEXTURE_GEN_S);
    glDisable(GL_TEXTURE_GEN_T);
    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);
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
    setLight();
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
    leftovers.logo = true;
    leftovers.logoShell = altStyle;
    leftovers.logoTextureSlot = slot;
    leftovers.shells = leftovers.shells || altStyle;
}

void noteShellDrawn() { leftovers.shells = true; }

void noteSkippedDraw(const SceneObject& object) {
    // Every frame draws shells: a cube row's, or the scroller's letters'.
    leftovers.shells = true;
    if (const auto* logo = dynamic_cast<const LogoObject*>(&object)) {
        leftovers.logo = true;
        leftovers.logoShell = logo->altStyle;
        leftovers.logoTextureSlot = logoTextureSlot(logo->textureChoice);
    }
}

void restoreDrawingLeftovers() {
    if (leftovers.shells) {
        glDepthFunc(GL_LEQUAL);
    }
    if (!leftovers.logo) {
        return;
    }
    // The light lands where the object's place puts it only when a logo is
    // drawn, which sets it again before it lights anything.
    setLight();
    beginSolid();
    setMaterialAndTexture(leftovers.logoTextureSlot);
    endSolid();
    if (leftovers.logoShell) {
        beginShell(leftovers.logoTextureSlot);
        endShell();
    }
    // The last normal drawTriangles issues: the last corner's with the
    // shell, the last face's without.
    const Model& model = leftovers.logoShell ? fattenedModel : logoModel;
    if (!model.triangles.empty()) {
        const ModelTriangle& triangle = model.triangles.back();
        glNormal3fv(leftovers.logoShell ? triangle.corners[2] : triangle.normal);
    }
}

void visitDrawingNotes(StateVisitor& visitor) {
    const Leftovers start;
    StateGroup group(visitor, "leftovers");
    auto& [shells, logo, logoShell, logoTextureSlot] = leftovers; // every member, or no build
    visitor.value("shells", shells, start.shells);
    visitor.value("logo", logo, start.logo);
    visitor.value("logoShell", logoShell, start.logoShell);
    visitor.value("logoTextureSlot", logoTextureSlot, start.logoTextureSlot);
}
