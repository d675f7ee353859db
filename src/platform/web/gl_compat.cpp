// The compatibility layer's own GL state (the current vertex attributes,
// texture generation, normalisation and colour material, which the emulation
// lacks or keeps in a way that immediate mode tears), and the routing of the
// show's GL calls into the batch.
#define VYX_GL_COMPAT_IMPLEMENTATION
#include "platform/web/gl_compat.h"

#include "platform/web/eye_space.h"
#include "platform/web/gl_batch.h"
#include "platform/web/sphere_map.h"

#include <algorithm>
#include <vector>

namespace glcompat {

namespace {

// GL's initial current values.
GLfloat currentNormal[3] = {0.0f, 0.0f, 1.0f};
GLfloat currentTexCoord[2] = {0.0f, 0.0f};
GLfloat currentColour[4] = {1.0f, 1.0f, 1.0f, 1.0f};

// These four switches start off, as in GL. keptCapability hands out their addresses, so enable and
// disable write them without a GL call.
bool normalizeEnabled = false;
bool generateS = false;
bool generateT = false;
// GL's default generation mode, for which this layer generates nothing: switching generation on
// has no effect on the vertices until texGeni sets GL_SPHERE_MAP.
GLenum modeS = GL_EYE_LINEAR;
GLenum modeT = GL_EYE_LINEAR;
bool colourMaterialEnabled = false;
GLenum colourMaterialMode = GL_AMBIENT_AND_DIFFUSE;

// The modelview of the primitive being drawn; it can't change inside glBegin.
EyeSpace eyeSpace;

// What the layer passes on but must give back on glPopAttrib.
GLint viewportBox[4] = {0, 0, 0, 0};
GLint scissorBox[4] = {0, 0, 0, 0};
GLint textureEnvMode = GL_MODULATE;
GLint rasterPosition[2] = {0, 0};
GLfloat zoom[2] = {1.0f, 1.0f};

// The copy's texture: its sides powers of two, as GL 1.1 and WebGL 1's
// unfiltered copies need, the copied rectangle a part of it.
GLuint copyTexture = 0;
// Zero until the first copy, so that any copy with a positive size finds the texture too small and
// gives it storage.
GLsizei copyTextureWidth = 0;
GLsizei copyTextureHeight = 0;

// Everything glPushAttrib keeps: the layer's own state and the held-back
// draw state, and the boxes and texture mode it passes on.
struct Attributes {
    GLfloat normal[3];
    GLfloat texCoord[2];
    GLfloat colour[4];
    bool normalize, generateS, generateT, colourMaterial;
    GLenum modeS, modeT, colourMaterialMode;
    DrawState wanted;
    GLint viewport[4];
    GLint scissor[4];
    GLint textureEnvMode;
    GLint rasterPosition[2];
    GLfloat zoom[2];
};
// Last in, first out, so nested glPushAttrib and glPopAttrib pairs each get back their own values.
std::vector<Attributes> attributeStack;

// Both the switch and the mode must agree, and each axis is judged alone: S may be generated while
// T keeps the coordinate the caller gave.
bool sphereS() { return generateS && modeS == GL_SPHERE_MAP; }
bool sphereT() { return generateT && modeT == GL_SPHERE_MAP; }

// This and tracksDiffuse look at the mode only, not at whether tracking is on; callers test
// colourMaterialEnabled themselves.
bool tracksAmbient() {
    return colourMaterialMode == GL_AMBIENT || colourMaterialMode == GL_AMBIENT_AND_DIFFUSE;
}
bool tracksDiffuse() {
    return colourMaterialMode == GL_DIFFUSE || colourMaterialMode == GL_AMBIENT_AND_DIFFUSE;
}

// Writes and notes a change only when a value differs, so setting the same material again for each
// object costs nothing. Count is 4 for a colour and 1 for the shininess.
void setMaterialValues(GLfloat* target, const GLfloat* values, int count) {
    if (!std::equal(values, values + count, target)) {
        std::copy(values, values + count, target);
        batch::wantedChanged();
    }
}

// Copies the current colour into the wanted material's tracked parts. It must run after whatever
// could alter the result: a new colour, a new mode, or tracking being switched on.
void applyColourMaterial() {
    if (!colourMaterialEnabled) {
        return;
    }
    Material& material = batch::wanted().material;
    if (tracksAmbient()) {
        setMaterialValues(material.ambient, currentColour, 4);
    }
    if (tracksDiffuse()) {
        setMaterialValues(material.diffuse, currentColour, 4);
    }
}

// The capabilities done here; nullptr for the others.
bool* keptCapability(GLenum capability) {
    // Returning the address lets setCapability treat these alike, with nullptr as the sign to look
    // further.
    switch (capability) {
    case GL_NORMALIZE: return &normalizeEnabled;
    case GL_TEXTURE_GEN_S: return &generateS;
    case GL_TEXTURE_GEN_T: return &generateT;
    case GL_COLOR_MATERIAL: return &colourMaterialEnabled;
    default: return nullptr;
    }
}

// A capability takes one of three ways: kept in this layer, passed to GL at once, or noted in the
// batch's wanted state to be set before a draw.
void setCapability(GLenum capability, bool on) {
    if (bool* kept = keptCapability(capability)) {
        *kept = on;
        if (capability == GL_COLOR_MATERIAL && on) {
            // GL takes the current colour into the material the moment tracking starts.
            applyColourMaterial();
        }
        return;
    }
    const size_t index = capabilityIndex(capability);
    // An index equal to the list's size means that the capability isn't one that is held back.
    // Primitives still waiting were given under the old setting, so they are drawn before GL's own
    // switch is thrown.
    if (index == DEFERRED_CAPABILITIES.size()) {
        batch::sync();
        (on ? ::glEnable : ::glDisable)(capability);
        return;
    }
    bool& wanted = batch::wanted().enabled[index];
    if (wanted != on) {
        wanted = on;
        batch::wantedChanged();
    }
}

// Sets a held-back value, noting a change.
template <typename Value> void want(Value& field, Value value) {
    // Value is deduced from both arguments, so the field and the new value must have exactly the
    // same type, or the call doesn't compile. An equal value leaves the batch undisturbed.
    if (field != value) {
        field = value;
        batch::wantedChanged();
    }
}

} // namespace

void begin(GLenum mode) {
    // The matrix calls other than glMatrixMode go straight to the emulation, so the layer holds no
    // modelview of its own and has to ask for it at the start of each primitive.
    GLfloat modelview[16];
    ::glGetFloatv(GL_MODELVIEW_MATRIX, modelview);
    eyeSpace.setModelview(modelview);
    batch::begin(mode, !batch::inModelview());
}

void end() { batch::end(); }

// Builds a complete vertex from the current values at this moment. Later changes to the normal,
// colour or texture coordinate touch only the vertices after it.
void vertex3f(GLfloat x, GLfloat y, GLfloat z) {
    const GLfloat object[3] = {x, y, z};
    BatchVertex vertex;
    eyeSpace.position(object, vertex.position);
    eyeSpace.normal(currentNormal, normalizeEnabled, vertex.normal);
    vertex.texCoord[0] = currentTexCoord[0];
    vertex.texCoord[1] = currentTexCoord[1];
    // Sphere mapping works from the eye-space position and normal, so it has to come after both
    // are computed above. An axis that isn't generated keeps the current coordinate.
    if (sphereS() || sphereT()) {
        const SphereMapCoords generated = sphereMapFromEye(vertex.position, vertex.normal);
        vertex.texCoord[0] = sphereS() ? generated.s : vertex.texCoord[0];
        vertex.texCoord[1] = sphereT() ? generated.t : vertex.texCoord[1];
    }
    std::copy(currentColour, currentColour + 4, vertex.colour);
    batch::add(vertex);
}

// Kept in object space as given. vertex3f transforms it, so the modelview of the enclosing begin
// and the GL_NORMALIZE setting at the vertex are what count.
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
    // Must follow the assignments above, since it reads currentColour.
    applyColourMaterial();
}

void enable(GLenum capability) { setCapability(capability, true); }
void disable(GLenum capability) { setCapability(capability, false); }

void texGeni(GLenum coord, GLenum pname, GLint param) {
    // The generation mode is the one parameter kept. Planes and the like are dropped, as are the R
    // and Q coordinates below.
    if (pname != GL_TEXTURE_GEN_MODE) {
        return;
    }
    if (coord == GL_S) {
        modeS = GLenum(param);
    } else if (coord == GL_T) {
        modeT = GLenum(param);
    }
}

// The face is ignored, as there is one material for both. With tracking on, the new mode takes the
// current colour at once; a part no longer tracked keeps the last colour it was given.
void colorMaterial(GLenum, GLenum mode) {
    colourMaterialMode = mode;
    applyColourMaterial();
}

// Passes the address of a single value, so pname must be GL_SHININESS: for the colours materialfv
// reads four.
void materialf(GLenum face, GLenum pname, GLfloat param) { materialfv(face, pname, &param); }

void materialfv(GLenum, GLenum pname, const GLfloat* params) {
    Material& material = batch::wanted().material;
    const bool ambient = pname == GL_AMBIENT || pname == GL_AMBIENT_AND_DIFFUSE;
    const bool diffuse = pname == GL_DIFFUSE || pname == GL_AMBIENT_AND_DIFFUSE;
    // Each part is guarded separately. With tracking on for GL_DIFFUSE, a call with
    // GL_AMBIENT_AND_DIFFUSE still sets the ambient colour and leaves the diffuse one to the
    // current colour.
    if (ambient && !(colourMaterialEnabled && tracksAmbient())) {
        setMaterialValues(material.ambient, params, 4);
    }
    if (diffuse && !(colourMaterialEnabled && tracksDiffuse())) {
        setMaterialValues(material.diffuse, params, 4);
    }
    if (pname == GL_SPECULAR) {
        setMaterialValues(material.specular, params, 4);
    } else if (pname == GL_EMISSION) {
        setMaterialValues(material.emission, params, 4);
    } else if (pname == GL_SHININESS) {
        setMaterialValues(&material.shininess, params, 1);
    }
}

void shadeModel(GLenum) {}

void blendFunc(GLenum source, GLenum destination) {
    want(batch::wanted().blendSource, source);
    want(batch::wanted().blendDestination, destination);
}
void depthMask(GLboolean flag) { want(batch::wanted().depthMask, flag); }
void depthFunc(GLenum func) { want(batch::wanted().depthFunc, func); }
void frontFace(GLenum mode) { want(batch::wanted().frontFace, mode); }
void cullFace(GLenum mode) { want(batch::wanted().cullFace, mode); }

void bindTexture(GLenum target, GLuint texture) {
    // Only the 2D binding is held back. GL may therefore still have the previous texture bound
    // after this returns, and code that calls GL on the bound texture must call batch::sync first.
    if (target != GL_TEXTURE_2D) {
        batch::sync();
        ::glBindTexture(target, texture);
        return;
    }
    want(batch::wanted().texture, texture);
}

void matrixMode(GLenum mode) { batch::matrixMode(mode); }

namespace {
// Depth clears since the frame was last presented.
int depthClearsThisFrame = 0;
} // namespace

void clear(GLbitfield mask) {
    // Besides drawing what came before the clear, this sets the held-back depth mask, which
    // glClear obeys: with a stale mask of GL_FALSE the depth buffer would stay as it was.
    batch::sync();
    // A depth clear begins a frame's drawing. Where several frames are drawn
    // before one is presented (the warm-up draws every kind of frame at once),
    // one pixel is read back between them: that ends the browser's GL work so
    // far, which ANGLE would otherwise let run past what it keeps room for,
    // and say so on the console.
    if ((mask & GL_DEPTH_BUFFER_BIT) != 0 && depthClearsThisFrame++ > 0) {
        // The count is raised after the test, so the first depth clear of a frame reads nothing
        // and the second, seeing 1, does. A clear without the depth bit is neither counted nor
        // preceded by a read.
        GLubyte pixel[4];
        ::glReadPixels(0, 0, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
    }
    ::glClear(mask);
}

void viewport(GLint x, GLint y, GLsizei width, GLsizei height) {
    // Waiting primitives belong to the old viewport and must be drawn before it moves.
    batch::sync();
    ::glViewport(x, y, width, height);
    // The copy lets pushAttrib save the box without asking GL for it, so every change of viewport
    // has to come through here. The scissor box works likewise.
    const GLint box[4] = {x, y, width, height};
    std::copy(box, box + 4, viewportBox);
}

void scissor(GLint x, GLint y, GLsizei width, GLsizei height) {
    batch::sync();
    ::glScissor(x, y, width, height);
    const GLint box[4] = {x, y, width, height};
    std::copy(box, box + 4, scissorBox);
}

void texEnvi(GLenum target, GLenum pname, GLint param) {
    batch::sync();
    ::glTexEnvi(target, pname, param);
    // Other parameters reach GL but aren't recorded, so popAttrib restores the mode alone.
    if (target == GL_TEXTURE_ENV && pname == GL_TEXTURE_ENV_MODE) {
        textureEnvMode = param;
    }
}

void copyTexSubImage2D(GLenum target, GLint level, GLint xOffset, GLint yOffset, GLint x, GLint y,
                       GLsizei width, GLsizei height) {
    // The copy reads the framebuffer and writes the bound texture, so both the waiting primitives
    // and the held-back binding must reach GL first.
    batch::sync();
    ::glCopyTexSubImage2D(target, level, xOffset, yOffset, x, y, width, height);
}

// Every attribute is kept, whatever the mask asks for.
void pushAttrib(GLbitfield) {
    Attributes kept{};
    std::copy(currentNormal, currentNormal + 3, kept.normal);
    std::copy(currentTexCoord, currentTexCoord + 2, kept.texCoord);
    std::copy(currentColour, currentColour + 4, kept.colour);
    kept.normalize = normalizeEnabled;
    kept.generateS = generateS;
    kept.generateT = generateT;
    kept.colourMaterial = colourMaterialEnabled;
    kept.modeS = modeS;
    kept.modeT = modeT;
    kept.colourMaterialMode = colourMaterialMode;
    // The whole held-back state is copied by value, material included. Nothing is drawn here,
    // since saving changes no state.
    kept.wanted = batch::wanted();
    std::copy(viewportBox, viewportBox + 4, kept.viewport);
    std::copy(scissorBox, scissorBox + 4, kept.scissor);
    kept.textureEnvMode = textureEnvMode;
    std::copy(rasterPosition, rasterPosition + 2, kept.rasterPosition);
    std::copy(zoom, zoom + 2, kept.zoom);
    attributeStack.push_back(kept);
}

void popAttrib() {
    if (attributeStack.empty()) {
        return; // GL's stack underflow: nothing changes
    }
    // Taken as a copy, not a reference, because pop_back destroys the element.
    const Attributes kept = attributeStack.back();
    attributeStack.pop_back();
    std::copy(kept.normal, kept.normal + 3, currentNormal);
    std::copy(kept.texCoord, kept.texCoord + 2, currentTexCoord);
    std::copy(kept.colour, kept.colour + 4, currentColour);
    normalizeEnabled = kept.normalize;
    generateS = kept.generateS;
    generateT = kept.generateT;
    colourMaterialEnabled = kept.colourMaterial;
    modeS = kept.modeS;
    modeT = kept.modeT;
    colourMaterialMode = kept.colourMaterialMode;
    // The material returns as part of this state, so the restored colour needn't be applied to it
    // again. The change is noted without comparing.
    batch::wanted() = kept.wanted;
    batch::wantedChanged();
    // These go through the layer's own functions, which set GL and bring the layer's copies back
    // in step with it.
    viewport(kept.viewport[0], kept.viewport[1], kept.viewport[2], kept.viewport[3]);
    scissor(kept.scissor[0], kept.scissor[1], kept.scissor[2], kept.scissor[3]);
    texEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, kept.textureEnvMode);
    std::copy(kept.rasterPosition, kept.rasterPosition + 2, rasterPosition);
    std::copy(kept.zoom, kept.zoom + 2, zoom);
}

void rasterPos2i(GLint x, GLint y) {
    rasterPosition[0] = x;
    rasterPosition[1] = y;
}

void pixelZoom(GLfloat xFactor, GLfloat yFactor) {
    zoom[0] = xFactor;
    zoom[1] = yFactor;
}

void copyPixels(GLint x, GLint y, GLsizei width, GLsizei height, GLenum type) {
    // Other types and empty rectangles are ignored before any state is touched, which also keeps
    // the sizes below positive.
    if (type != GL_COLOR || width <= 0 || height <= 0) {
        return;
    }
    // The copy changes the held-back state, the colour, the texture coordinate and the texture
    // mode. All are saved here and put back at the end.
    const DrawState before = batch::wanted();
    GLfloat colour[4], texCoord[2];
    std::copy(currentColour, currentColour + 4, colour);
    std::copy(currentTexCoord, currentTexCoord + 2, texCoord);
    const GLint envMode = textureEnvMode;

    if (copyTexture == 0) {
        batch::sync();
        ::glGenTextures(1, &copyTexture);
    }
    bindTexture(GL_TEXTURE_2D, copyTexture);
    // Does two jobs: the waiting primitives land in the framebuffer before it is copied, and the
    // binding just asked for reaches GL before the direct texture calls below.
    batch::sync();
    // If either side is too small, both are worked out afresh from this copy: 640 by 480 gives
    // 1024 by 512, and a later 300 by 600 gives 512 by 1024. A copy that fits reuses the storage.
    if (width > copyTextureWidth || height > copyTextureHeight) {
        copyTextureWidth = copyTextureHeight = 1;
        while (copyTextureWidth < width) {
            copyTextureWidth *= 2;
        }
        while (copyTextureHeight < height) {
            copyTextureHeight *= 2;
        }
        ::glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB, copyTextureWidth, copyTextureHeight, 0, GL_RGB,
                       GL_UNSIGNED_BYTE, nullptr);
    }
    ::glCopyTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, x, y, width, height);
    ::glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    ::glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    texEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
    enable(GL_TEXTURE_2D);
    // Written directly and not through color4f, which would also feed the material while
    // GL_COLOR_MATERIAL is on.
    std::fill(currentColour, currentColour + 4, 1.0f);

    // The part of the texture that the copy fills: for 640 by 480 in 1024 by 512, right is 0.625
    // and top is 0.9375.
    const GLfloat right = GLfloat(width) / GLfloat(copyTextureWidth);
    const GLfloat top = GLfloat(height) / GLfloat(copyTextureHeight);
    const GLfloat x0 = GLfloat(rasterPosition[0]), y0 = GLfloat(rasterPosition[1]);
    // The zoom scales the quad and not the texture coordinates. From raster x 10, a width of 640
    // at zoom 0.5 ends at 330; a negative zoom ends left of the start, which mirrors the picture.
    const GLfloat x1 = x0 + GLfloat(width) * zoom[0], y1 = y0 + GLfloat(height) * zoom[1];
    begin(GL_QUADS);
    texCoord2f(0.0f, 0.0f);
    vertex3f(x0, y0, 0.0f);
    texCoord2f(right, 0.0f);
    vertex3f(x1, y0, 0.0f);
    texCoord2f(right, top);
    vertex3f(x1, y1, 0.0f);
    texCoord2f(0.0f, top);
    vertex3f(x0, y1, 0.0f);
    end();

    // The quad is only in the batch until now. It must be drawn before the old state returns, or
    // it would be drawn with the caller's texture and settings.
    batch::sync();
    batch::wanted() = before;
    batch::wantedChanged();
    std::copy(colour, colour + 4, currentColour);
    std::copy(texCoord, texCoord + 2, currentTexCoord);
    texEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, envMode);
}

void readPixels(GLint x, GLint y, GLsizei width, GLsizei height, GLenum format, GLenum type,
                void* pixels) {
    batch::sync();
    ::glReadPixels(x, y, width, height, format, type, pixels);
}

void finish() {
    batch::sync();
    ::glFinish();
}

void lightfv(GLenum light, GLenum pname, const GLfloat* params) {
    // Drawn first: a light's position is taken through the modelview now.
    batch::sync();
    ::glLightfv(light, pname, params);
}

void texParameteri(GLenum target, GLenum pname, GLint param) {
    // The parameter belongs to the bound texture, so the held-back binding must be set first, and
    // primitives already waiting are drawn with the old value.
    batch::sync();
    ::glTexParameteri(target, pname, param);
}

void texImage2D(GLenum target, GLint level, GLint internalFormat, GLsizei width, GLsizei height,
                GLint border, GLenum format, GLenum type, const void* pixels) {
    // Ordered by component count, so a count of 3 picks formats[2], GL_RGB. An internal format
    // outside 1 to 4 passes through as it is.
    const GLint formats[] = {GL_LUMINANCE, GL_LUMINANCE_ALPHA, GL_RGB, GL_RGBA};
    if (internalFormat >= 1 && internalFormat <= 4) {
        internalFormat = formats[internalFormat - 1];
    }
    batch::sync();
    ::glTexImage2D(target, level, internalFormat, width, height, border, format, type, pixels);
}

void sync() {
    // Unlike the batch::sync calls elsewhere in this layer, this one also ends the frame's count
    // of depth clears, so the next frame's first clear reads no pixel back.
    batch::sync();
    depthClearsThisFrame = 0;
}

} // namespace glcompat
