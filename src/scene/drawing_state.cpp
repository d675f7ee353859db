// What drawing leaves behind, in one place: the GL state the scene's drawing
// sets up (the logo's light, its solid pass and material, the shells of the
// cubes and the logo), the notes of what the drawing so far has left for
// later frames, and the list of every GL value it leaves, each with its value
// when the show starts. A seek puts the list back to its start, then sets
// what the notes say the skipped drawing would have left; the tests read the
// list back, so that a seek can be held against a straight run. The light's
// position is left out: the logo sets it from its place before it lights
// anything, and nothing else is lit.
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

// What the drawing so far has left that later frames draw with, drawn or
// skipped by a seek (see restoreDrawingLeftovers).
struct Leftovers {
    bool shells = false;    // a shell was drawn: the depth function is less-or-equal
    bool logo = false;      // a logo object was drawn
    bool logoShell = false; // the last of them drew its shell
    int32_t logoTextureSlot = 0;
};
Leftovers leftovers;

// The restarts: each puts its value's own start back.
GLenum startEnum(const GlValue& value, int index) { return GLenum(value.start[index]); }
void capability(const GlValue& value) {
    if (value.start[0] != 0.0f) {
        glEnable(value.target);
    } else {
        glDisable(value.target);
    }
}
void material(const GlValue& value) { glMaterialfv(value.target, value.parameter, value.start); }
void light(const GlValue& value) { glLightfv(value.target, value.parameter, value.start); }

using Q = GlQuery;
// Capabilities first: materials are put back with colour tracking off.
const GlValue GL_VALUES[] = {
    {"normalize", Q::CAPABILITY, GL_NORMALIZE, 0, 1, {GL_FALSE}, capability},
    {"textureGenS", Q::CAPABILITY, GL_TEXTURE_GEN_S, 0, 1, {GL_FALSE}, capability},
    {"textureGenT", Q::CAPABILITY, GL_TEXTURE_GEN_T, 0, 1, {GL_FALSE}, capability},
    {"blend", Q::CAPABILITY, GL_BLEND, 0, 1, {GL_FALSE}, capability},
    {"lighting", Q::CAPABILITY, GL_LIGHTING, 0, 1, {GL_FALSE}, capability},
    {"light0", Q::CAPABILITY, GL_LIGHT0, 0, 1, {GL_FALSE}, capability},
    {"colorMaterial", Q::CAPABILITY, GL_COLOR_MATERIAL, 0, 1, {GL_FALSE}, capability},
    {"texture2D", Q::CAPABILITY, GL_TEXTURE_2D, 0, 1, {GL_FALSE}, capability},
    {"depthTest", Q::CAPABILITY, GL_DEPTH_TEST, 0, 1, {GL_FALSE}, capability},
    {"cullFace", Q::CAPABILITY, GL_CULL_FACE, 0, 1, {GL_FALSE}, capability},
    {"normal", Q::FLOATS, GL_CURRENT_NORMAL, 0, 3, {0.0f, 0.0f, 1.0f},
     [](const GlValue& v) { glNormal3fv(v.start); }},
    {"colour", Q::FLOATS, GL_CURRENT_COLOR, 0, 4, {1.0f, 1.0f, 1.0f, 1.0f},
     [](const GlValue& v) { glColor4fv(v.start); }},
    // glTexCoord2f sets the last two to 0 and 1, as they start.
    {"textureCoords", Q::FLOATS, GL_CURRENT_TEXTURE_COORDS, 0, 4, {0.0f, 0.0f, 0.0f, 1.0f},
     [](const GlValue& v) { glTexCoord2f(v.start[0], v.start[1]); }},
    // Start-up sets the clear colour; the ticks change it (clearColour).
    {"clearColour", Q::FLOATS, GL_COLOR_CLEAR_VALUE, 0, 4,
     {INITIAL_CLEAR_COLOUR[0], INITIAL_CLEAR_COLOUR[1], INITIAL_CLEAR_COLOUR[2],
      INITIAL_CLEAR_COLOUR[3]},
     [](const GlValue& v) { glClearColor(v.start[0], v.start[1], v.start[2], v.start[3]); }},
    {"depthFunc", Q::INTEGERS, GL_DEPTH_FUNC, 0, 1, {GL_LESS},
     [](const GlValue& v) { glDepthFunc(startEnum(v, 0)); }},
    {"depthMask", Q::INTEGERS, GL_DEPTH_WRITEMASK, 0, 1, {GL_TRUE},
     [](const GlValue& v) { glDepthMask(GLboolean(startEnum(v, 0))); }},
    {"blendFunc", Q::INTEGERS, GL_BLEND_SRC, GL_BLEND_DST, 2, {GL_ONE, GL_ZERO},
     [](const GlValue& v) { glBlendFunc(startEnum(v, 0), startEnum(v, 1)); }},
    {"shadeModel", Q::INTEGERS, GL_SHADE_MODEL, 0, 1, {GL_SMOOTH},
     [](const GlValue& v) { glShadeModel(startEnum(v, 0)); }},
    {"frontFace", Q::INTEGERS, GL_FRONT_FACE, 0, 1, {GL_CCW},
     [](const GlValue& v) { glFrontFace(startEnum(v, 0)); }},
    {"cullFaceMode", Q::INTEGERS, GL_CULL_FACE_MODE, 0, 1, {GL_BACK},
     [](const GlValue& v) { glCullFace(startEnum(v, 0)); }},
    {"textureGenMode", Q::TEXTURE_GEN_MODE, 0, 0, 2, {GL_EYE_LINEAR, GL_EYE_LINEAR},
     [](const GlValue& v) {
         glTexGeni(GL_S, GL_TEXTURE_GEN_MODE, GLint(startEnum(v, 0)));
         glTexGeni(GL_T, GL_TEXTURE_GEN_MODE, GLint(startEnum(v, 1)));
     }},
    {"boundTexture", Q::INTEGERS, GL_TEXTURE_BINDING_2D, 0, 1, {0},
     [](const GlValue& v) { glBindTexture(GL_TEXTURE_2D, startEnum(v, 0)); }},
    {"colorMaterialMode", Q::INTEGERS, GL_COLOR_MATERIAL_FACE, GL_COLOR_MATERIAL_PARAMETER, 2,
     {GL_FRONT_AND_BACK, GL_AMBIENT_AND_DIFFUSE},
     [](const GlValue& v) { glColorMaterial(startEnum(v, 0), startEnum(v, 1)); }},
    {"frontAmbient", Q::MATERIAL, GL_FRONT, GL_AMBIENT, 4, {0.2f, 0.2f, 0.2f, 1.0f}, material},
    {"frontDiffuse", Q::MATERIAL, GL_FRONT, GL_DIFFUSE, 4, {0.8f, 0.8f, 0.8f, 1.0f}, material},
    {"frontSpecular", Q::MATERIAL, GL_FRONT, GL_SPECULAR, 4, {0.0f, 0.0f, 0.0f, 1.0f}, material},
    {"frontShininess", Q::MATERIAL, GL_FRONT, GL_SHININESS, 1, {0.0f}, material},
    {"backAmbient", Q::MATERIAL, GL_BACK, GL_AMBIENT, 4, {0.2f, 0.2f, 0.2f, 1.0f}, material},
    {"backDiffuse", Q::MATERIAL, GL_BACK, GL_DIFFUSE, 4, {0.8f, 0.8f, 0.8f, 1.0f}, material},
    {"light0Ambient", Q::LIGHT, GL_LIGHT0, GL_AMBIENT, 4, {0.0f, 0.0f, 0.0f, 1.0f}, light},
    {"light0Diffuse", Q::LIGHT, GL_LIGHT0, GL_DIFFUSE, 4, {1.0f, 1.0f, 1.0f, 1.0f}, light},
    {"light0Specular", Q::LIGHT, GL_LIGHT0, GL_SPECULAR, 4, {1.0f, 1.0f, 1.0f, 1.0f}, light},
};

} // namespace

void noteShellsDrawn() { leftovers.shells = true; }

void setLogoLight() {
    glLightfv(GL_LIGHT0, GL_POSITION, LIGHT_POSITION);
    glLightfv(GL_LIGHT0, GL_DIFFUSE, LIGHT_DIFFUSE);
    glLightfv(GL_LIGHT0, GL_AMBIENT, LIGHT_AMBIENT);
    glLightfv(GL_LIGHT0, GL_SPECULAR, LIGHT_SPECULAR);
}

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

void setLogoMaterial(int textureSlot) {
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

void beginShell(int textureSlot) {
    glTexGeni(GL_S, GL_TEXTURE_GEN_MODE, GL_SPHERE_MAP);
    glTexGeni(GL_T, GL_TEXTURE_GEN_MODE, GL_SPHERE_MAP);
    glEnable(GL_TEXTURE_GEN_S);
    glEnable(GL_TEXTURE_GEN_T);
    // Left at less-or-equal on purpose: the rest of the show draws with it.
    glDepthFunc(GL_LEQUAL);
    noteShellsDrawn();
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

void noteLogoDrawn(bool shell, int textureSlot) {
    leftovers.logo = true;
    leftovers.logoShell = shell;
    leftovers.logoTextureSlot = textureSlot;
    leftovers.shells = leftovers.shells || shell;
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
    setLogoLight();
    beginSolid();
    setLogoMaterial(leftovers.logoTextureSlot);
    endSolid();
    if (leftovers.logoShell) {
        beginShell(leftovers.logoTextureSlot);
        endShell();
    }
    // The last normal the logo's triangles issue: the last corner's with the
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

void visitGlState(StateVisitor& visitor) {
    StateGroup group(visitor, "gl");
    for (const GlValue& value : GL_VALUES) {
        visitor.gl(value);
    }
}
