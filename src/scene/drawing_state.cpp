// The GL state that drawing leaves behind for later frames, each value once
// with its value when the show starts (GL's own: start-up sets none of these).
// A seek puts them all back before it sets what the skipped drawing would
// have left, and the tests read them back, so that a seek can be held against
// a straight run. The light's position is left out: the logo sets it from its
// place before it lights anything, and nothing else is lit.
#include "scene/scene_objects.h"

#include "state/state.h"

#include <GL/gl.h>

namespace {

void disable(const GlValue& value) { glDisable(value.target); }
void material(const GlValue& value) { glMaterialfv(value.target, value.parameter, value.start); }
void light(const GlValue& value) { glLightfv(value.target, value.parameter, value.start); }

using Q = GlQuery;
// Capabilities first: materials are put back with colour tracking off.
const GlValue GL_VALUES[] = {
    {"normalize", Q::CAPABILITY, GL_NORMALIZE, 0, 1, {}, disable},
    {"textureGenS", Q::CAPABILITY, GL_TEXTURE_GEN_S, 0, 1, {}, disable},
    {"textureGenT", Q::CAPABILITY, GL_TEXTURE_GEN_T, 0, 1, {}, disable},
    {"blend", Q::CAPABILITY, GL_BLEND, 0, 1, {}, disable},
    {"lighting", Q::CAPABILITY, GL_LIGHTING, 0, 1, {}, disable},
    {"light0", Q::CAPABILITY, GL_LIGHT0, 0, 1, {}, disable},
    {"colorMaterial", Q::CAPABILITY, GL_COLOR_MATERIAL, 0, 1, {}, disable},
    {"texture2D", Q::CAPABILITY, GL_TEXTURE_2D, 0, 1, {}, disable},
    {"depthTest", Q::CAPABILITY, GL_DEPTH_TEST, 0, 1, {}, disable},
    {"cullFace", Q::CAPABILITY, GL_CULL_FACE, 0, 1, {}, disable},
    {"normal", Q::FLOATS, GL_CURRENT_NORMAL, 0, 3, {0.0f, 0.0f, 1.0f},
     [](const GlValue& v) { glNormal3fv(v.start); }},
    {"colour", Q::FLOATS, GL_CURRENT_COLOR, 0, 4, {1.0f, 1.0f, 1.0f, 1.0f},
     [](const GlValue& v) { glColor4f(v.start[0], v.start[1], v.start[2], v.start[3]); }},
    {"textureCoords", Q::FLOATS, GL_CURRENT_TEXTURE_COORDS, 0, 4, {0.0f, 0.0f, 0.0f, 1.0f},
     [](const GlValue& v) { glTexCoord2f(v.start[0], v.start[1]); }},
    {"depthFunc", Q::INTEGERS, GL_DEPTH_FUNC, 0, 1, {GL_LESS},
     [](const GlValue&) { glDepthFunc(GL_LESS); }},
    {"depthMask", Q::INTEGERS, GL_DEPTH_WRITEMASK, 0, 1, {GL_TRUE},
     [](const GlValue&) { glDepthMask(GL_TRUE); }},
    {"blendFunc", Q::INTEGERS, GL_BLEND_SRC, GL_BLEND_DST, 2, {GL_ONE, GL_ZERO},
     [](const GlValue&) { glBlendFunc(GL_ONE, GL_ZERO); }},
    {"shadeModel", Q::INTEGERS, GL_SHADE_MODEL, 0, 1, {GL_SMOOTH},
     [](const GlValue&) { glShadeModel(GL_SMOOTH); }},
    {"frontFace", Q::INTEGERS, GL_FRONT_FACE, 0, 1, {GL_CCW},
     [](const GlValue&) { glFrontFace(GL_CCW); }},
    {"cullFaceMode", Q::INTEGERS, GL_CULL_FACE_MODE, 0, 1, {GL_BACK},
     [](const GlValue&) { glCullFace(GL_BACK); }},
    {"textureGenMode", Q::TEXTURE_GEN_MODE, 0, 0, 2, {GL_EYE_LINEAR, GL_EYE_LINEAR},
     [](const GlValue&) {
         glTexGeni(GL_S, GL_TEXTURE_GEN_MODE, GL_EYE_LINEAR);
         glTexGeni(GL_T, GL_TEXTURE_GEN_MODE, GL_EYE_LINEAR);
     }},
    {"boundTexture", Q::INTEGERS, GL_TEXTURE_BINDING_2D, 0, 1, {0},
     [](const GlValue&) { glBindTexture(GL_TEXTURE_2D, 0); }},
    {"colorMaterialMode", Q::INTEGERS, GL_COLOR_MATERIAL_FACE, GL_COLOR_MATERIAL_PARAMETER, 2,
     {GL_FRONT_AND_BACK, GL_AMBIENT_AND_DIFFUSE},
     [](const GlValue&) { glColorMaterial(GL_FRONT_AND_BACK, GL_AMBIENT_AND_DIFFUSE); }},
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

void visitGlState(StateVisitor& visitor) {
    StateGroup group(visitor, "gl");
    for (const GlValue& value : GL_VALUES) {
        visitor.gl(value);
    }
}
