// The GL state that drawing leaves behind for later frames, each item once
// with its value when the show starts (GL's own defaults: start-up sets none
// of these): a seek puts them all back before it sets what the skipped
// drawing would have left, and a snapshot reads them, so that a seek can be
// held against a straight run. The light's position is left out: the logo
// sets it from its place before it lights anything, and nothing else is lit.
#include "scene/scene_objects.h"

#include "state/state.h"

#include <GL/gl.h>

#include <string>
#include <vector>

namespace {

std::string text(const std::vector<float>& values) { return floatsText(values.data(), values.size()); }

std::vector<float> floats(GLenum name, int count) {
    std::vector<float> values(size_t(count), 0.0f);
    glGetFloatv(name, values.data());
    return values;
}

std::vector<float> integer(GLenum name) {
    GLint value = 0;
    glGetIntegerv(name, &value);
    return {float(value)};
}

void capability(StateVisitor& visitor, const char* name, GLenum cap) {
    visitor.held(
        name, [cap] { return std::string(glIsEnabled(cap) ? "on" : "off"); },
        [cap] { glDisable(cap); });
}

} // namespace

void visitGlState(StateVisitor& visitor) {
    StateGroup group(visitor, "gl");
    // Capabilities first: materials are put back with colour tracking off.
    capability(visitor, "normalize", GL_NORMALIZE);
    capability(visitor, "textureGenS", GL_TEXTURE_GEN_S);
    capability(visitor, "textureGenT", GL_TEXTURE_GEN_T);
    capability(visitor, "blend", GL_BLEND);
    capability(visitor, "lighting", GL_LIGHTING);
    capability(visitor, "light0", GL_LIGHT0);
    capability(visitor, "colorMaterial", GL_COLOR_MATERIAL);
    capability(visitor, "texture2D", GL_TEXTURE_2D);
    capability(visitor, "depthTest", GL_DEPTH_TEST);
    capability(visitor, "cullFace", GL_CULL_FACE);

    visitor.held(
        "normal", [] { return text(floats(GL_CURRENT_NORMAL, 3)); },
        [] { glNormal3f(0.0f, 0.0f, 1.0f); });
    visitor.held(
        "colour", [] { return text(floats(GL_CURRENT_COLOR, 4)); },
        [] { glColor4f(1.0f, 1.0f, 1.0f, 1.0f); });
    visitor.held(
        "textureCoords", [] { return text(floats(GL_CURRENT_TEXTURE_COORDS, 4)); },
        [] { glTexCoord4f(0.0f, 0.0f, 0.0f, 1.0f); });
    visitor.held(
        "depthFunc", [] { return text(integer(GL_DEPTH_FUNC)); }, [] { glDepthFunc(GL_LESS); });
    visitor.held(
        "depthMask", [] { return text(integer(GL_DEPTH_WRITEMASK)); },
        [] { glDepthMask(GL_TRUE); });
    visitor.held(
        "blendFunc",
        [] { return text({integer(GL_BLEND_SRC)[0], integer(GL_BLEND_DST)[0]}); },
        [] { glBlendFunc(GL_ONE, GL_ZERO); });
    visitor.held(
        "shadeModel", [] { return text(integer(GL_SHADE_MODEL)); },
        [] { glShadeModel(GL_SMOOTH); });
    visitor.held(
        "frontFace", [] { return text(integer(GL_FRONT_FACE)); }, [] { glFrontFace(GL_CCW); });
    visitor.held(
        "cullFaceMode", [] { return text(integer(GL_CULL_FACE_MODE)); },
        [] { glCullFace(GL_BACK); });
    visitor.held(
        "textureGenMode",
        [] {
            GLint s = 0, t = 0;
            glGetTexGeniv(GL_S, GL_TEXTURE_GEN_MODE, &s);
            glGetTexGeniv(GL_T, GL_TEXTURE_GEN_MODE, &t);
            return text({float(s), float(t)});
        },
        [] {
            glTexGeni(GL_S, GL_TEXTURE_GEN_MODE, GL_EYE_LINEAR);
            glTexGeni(GL_T, GL_TEXTURE_GEN_MODE, GL_EYE_LINEAR);
        });
    visitor.held(
        "boundTexture", [] { return text(integer(GL_TEXTURE_BINDING_2D)); },
        [] { glBindTexture(GL_TEXTURE_2D, 0); });
    visitor.held(
        "colorMaterialMode",
        [] { return text({integer(GL_COLOR_MATERIAL_FACE)[0], integer(GL_COLOR_MATERIAL_PARAMETER)[0]}); },
        [] { glColorMaterial(GL_FRONT_AND_BACK, GL_AMBIENT_AND_DIFFUSE); });

    struct Vector {
        const char* name;
        GLenum face; // a material's face, or the light
        GLenum parameter;
        float start[4];
    };
    static constexpr Vector MATERIALS[] = {
        {"frontAmbient", GL_FRONT, GL_AMBIENT, {0.2f, 0.2f, 0.2f, 1.0f}},
        {"frontDiffuse", GL_FRONT, GL_DIFFUSE, {0.8f, 0.8f, 0.8f, 1.0f}},
        {"frontSpecular", GL_FRONT, GL_SPECULAR, {0.0f, 0.0f, 0.0f, 1.0f}},
        {"backAmbient", GL_BACK, GL_AMBIENT, {0.2f, 0.2f, 0.2f, 1.0f}},
        {"backDiffuse", GL_BACK, GL_DIFFUSE, {0.8f, 0.8f, 0.8f, 1.0f}},
    };
    for (const Vector& material : MATERIALS) {
        visitor.held(
            material.name,
            [&material] {
                std::vector<float> values(4, 0.0f);
                glGetMaterialfv(material.face, material.parameter, values.data());
                return text(values);
            },
            [&material] { glMaterialfv(material.face, material.parameter, material.start); });
    }
    visitor.held(
        "frontShininess",
        [] {
            std::vector<float> value(1, 0.0f);
            glGetMaterialfv(GL_FRONT, GL_SHININESS, value.data());
            return text(value);
        },
        [] { glMaterialf(GL_FRONT, GL_SHININESS, 0.0f); });
    static constexpr Vector LIGHT[] = {
        {"light0Ambient", GL_LIGHT0, GL_AMBIENT, {0.0f, 0.0f, 0.0f, 1.0f}},
        {"light0Diffuse", GL_LIGHT0, GL_DIFFUSE, {1.0f, 1.0f, 1.0f, 1.0f}},
        {"light0Specular", GL_LIGHT0, GL_SPECULAR, {1.0f, 1.0f, 1.0f, 1.0f}},
    };
    for (const Vector& light : LIGHT) {
        visitor.held(
            light.name,
            [&light] {
                std::vector<float> values(4, 0.0f);
                glGetLightfv(light.face, light.parameter, values.data());
                return text(values);
            },
            [&light] { glLightfv(light.face, light.parameter, light.start); });
    }
}
