// The compatibility layer's state: GL's current vertex attributes, texture
// generation, normalisation and colour material, which the emulation either
// lacks or keeps in a way that immediate mode tears.
#define VYX_GL_COMPAT_IMPLEMENTATION
#include "platform/web/gl_compat.h"

#include "platform/web/sphere_map.h"

namespace glcompat {

namespace {

// GL's initial current values.
GLfloat currentNormal[3] = {0.0f, 0.0f, 1.0f};
GLfloat currentTexCoord[2] = {0.0f, 0.0f};
GLfloat currentColour[4] = {1.0f, 1.0f, 1.0f, 1.0f};

bool normalizeEnabled = false;
bool generateS = false;
bool generateT = false;
GLenum modeS = GL_EYE_LINEAR;
GLenum modeT = GL_EYE_LINEAR;
bool colourMaterialEnabled = false;
GLenum colourMaterialFace = GL_FRONT_AND_BACK;
GLenum colourMaterialMode = GL_AMBIENT_AND_DIFFUSE;

// The modelview of the primitive being drawn; it can't change inside glBegin.
GLfloat primitiveModelview[16];

bool sphereS() { return generateS && modeS == GL_SPHERE_MAP; }
bool sphereT() { return generateT && modeT == GL_SPHERE_MAP; }

bool tracksAmbient() {
    return colourMaterialMode == GL_AMBIENT || colourMaterialMode == GL_AMBIENT_AND_DIFFUSE;
}
bool tracksDiffuse() {
    return colourMaterialMode == GL_DIFFUSE || colourMaterialMode == GL_AMBIENT_AND_DIFFUSE;
}

void applyColourMaterial() {
    if (!colourMaterialEnabled) {
        return;
    }
    if (tracksAmbient()) {
        ::glMaterialfv(colourMaterialFace, GL_AMBIENT, currentColour);
    }
    if (tracksDiffuse()) {
        ::glMaterialfv(colourMaterialFace, GL_DIFFUSE, currentColour);
    }
}

// The capabilities kept here; false for those the emulation handles.
bool* keptCapability(GLenum capability) {
    switch (capability) {
    case GL_NORMALIZE: return &normalizeEnabled;
    case GL_TEXTURE_GEN_S: return &generateS;
    case GL_TEXTURE_GEN_T: return &generateT;
    case GL_COLOR_MATERIAL: return &colourMaterialEnabled;
    default: return nullptr;
    }
}

} // namespace

void begin(GLenum mode) {
    if (sphereS() || sphereT()) {
        ::glGetFloatv(GL_MODELVIEW_MATRIX, primitiveModelview);
    }
    ::glBegin(mode);
}

void end() { ::glEnd(); }

void vertex3f(GLfloat x, GLfloat y, GLfloat z) {
    GLfloat s = currentTexCoord[0];
    GLfloat t = currentTexCoord[1];
    if (sphereS() || sphereT()) {
        const GLfloat position[3] = {x, y, z};
        const SphereMapCoords generated =
            sphereMapCoords(primitiveModelview, currentNormal, position, normalizeEnabled);
        s = sphereS() ? generated.s : s;
        t = sphereT() ? generated.t : t;
    }
    ::glNormal3f(currentNormal[0], currentNormal[1], currentNormal[2]);
    ::glTexCoord2f(s, t);
    ::glColor4f(currentColour[0], currentColour[1], currentColour[2], currentColour[3]);
    ::glVertex3f(x, y, z);
}

void normal3f(GLfloat x, GLfloat y, GLfloat z) {
    currentNormal[0] = x;
    currentNormal[1] = y;
    currentNormal[2] = z;
}

void normal3fv(const GLfloat* v) { normal3f(v[0], v[1], v[2]); }

void texCoord2f(GLfloat s, GLfloat t) {
    currentTexCoord[0] = s;
    currentTexCoord[1] = t;
}

void texCoord2fv(const GLfloat* v) { texCoord2f(v[0], v[1]); }

void color4f(GLfloat red, GLfloat green, GLfloat blue, GLfloat alpha) {
    currentColour[0] = red;
    currentColour[1] = green;
    currentColour[2] = blue;
    currentColour[3] = alpha;
    applyColourMaterial();
}

void enable(GLenum capability) {
    if (bool* kept = keptCapability(capability)) {
        *kept = true;
        if (capability == GL_COLOR_MATERIAL) {
            // GL takes the current colour into the material the moment tracking starts.
            applyColourMaterial();
        }
        return;
    }
    ::glEnable(capability);
}

void disable(GLenum capability) {
    if (bool* kept = keptCapability(capability)) {
        *kept = false;
        return;
    }
    ::glDisable(capability);
}

void texGeni(GLenum coord, GLenum pname, GLint param) {
    if (pname != GL_TEXTURE_GEN_MODE) {
        return;
    }
    if (coord == GL_S) {
        modeS = GLenum(param);
    } else if (coord == GL_T) {
        modeT = GLenum(param);
    }
}

void colorMaterial(GLenum face, GLenum mode) {
    colourMaterialFace = face;
    colourMaterialMode = mode;
    applyColourMaterial();
}

void materialf(GLenum face, GLenum pname, GLfloat param) { materialfv(face, pname, &param); }

void materialfv(GLenum face, GLenum pname, const GLfloat* params) {
    const bool tracked = colourMaterialEnabled && ((pname == GL_AMBIENT && tracksAmbient()) ||
                                                   (pname == GL_DIFFUSE && tracksDiffuse()));
    if (!tracked) {
        ::glMaterialfv(face, pname, params);
    }
}

void texImage2D(GLenum target, GLint level, GLint internalFormat, GLsizei width, GLsizei height,
                GLint border, GLenum format, GLenum type, const void* pixels) {
    const GLint formats[] = {GL_LUMINANCE, GL_LUMINANCE_ALPHA, GL_RGB, GL_RGBA};
    if (internalFormat >= 1 && internalFormat <= 4) {
        internalFormat = formats[internalFormat - 1];
    }
    ::glTexImage2D(target, level, internalFormat, width, height, border, format, type, pixels);
}

void shadeModel(GLenum) {}

} // namespace glcompat
