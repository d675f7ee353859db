// The batch: eye-space vertices of consecutive primitives that share a
// drawing state, drawn as one vertex array under an identity modelview, and
// the held-back state, set on GL only where it differs from what GL has.
// The real GL calls, not the layer's routes to itself.
#define VYX_GL_COMPAT_IMPLEMENTATION
#include "platform/web/gl_batch.h"

#include <cstring>
#include <vector>

namespace glcompat::batch {

namespace {

// Past this many vertices the batch is drawn at the next primitive: well
// inside the emulation's 2 MB buffer for one draw (40000 such vertices) and
// its 16-bit quad indices.
constexpr size_t FLUSH_AT_VERTICES = 16384;

DrawState wantedState;
bool wantedMayDiffer = false;
// What GL has; the capabilities and parameters are known once set in full,
// the material from the start.
DrawState glState;
bool glStateKnown = false;

DrawState batchState;
GLenum batchMode = GL_TRIANGLES;
bool batchAlone = false;
size_t primitiveStart = 0;
std::vector<BatchVertex> vertices;

GLenum currentMatrixMode = GL_MODELVIEW;

bool sameMaterial(const Material& a, const Material& b) {
    return std::memcmp(&a, &b, sizeof(Material)) == 0;
}

constexpr size_t LIGHTING = capabilityIndex(GL_LIGHTING);
constexpr size_t FIRST_LIGHT = capabilityIndex(GL_LIGHT0);
static_assert(FIRST_LIGHT + 8 == DEFERRED_CAPABILITIES.size(), "the eight lights come last");

// Whether primitives drawn under `a` and under `b` look the same: the
// material and the lights count only while lighting is on.
bool drawsAlike(const DrawState& a, const DrawState& b) {
    for (size_t i = 0; i < FIRST_LIGHT; ++i) {
        if (a.enabled[i] != b.enabled[i]) {
            return false;
        }
    }
    if (a.blendSource != b.blendSource || a.blendDestination != b.blendDestination ||
        a.depthMask != b.depthMask || a.depthFunc != b.depthFunc ||
        a.frontFace != b.frontFace || a.cullFace != b.cullFace || a.texture != b.texture) {
        return false;
    }
    if (!a.enabled[LIGHTING]) {
        return true;
    }
    for (size_t i = FIRST_LIGHT; i < a.enabled.size(); ++i) {
        if (a.enabled[i] != b.enabled[i]) {
            return false;
        }
    }
    return sameMaterial(a.material, b.material);
}

// Only what differs from GL's material, which starts at GL's initial values
// (as the emulation's does): the emulation refuses some parameters, and the
// show must not meet that unless it asks for one.
void setMaterial(GLenum pname, const GLfloat* value, const GLfloat* had, size_t count) {
    if (std::memcmp(value, had, count * sizeof(GLfloat)) != 0) {
        ::glMaterialfv(GL_FRONT_AND_BACK, pname, value);
    }
}

// Sets on GL what differs between `state` and what GL has.
void apply(const DrawState& state) {
    const DrawState& had = glState;
    const bool all = !glStateKnown;
    for (size_t i = 0; i < state.enabled.size(); ++i) {
        if (all || state.enabled[i] != had.enabled[i]) {
            (state.enabled[i] ? ::glEnable : ::glDisable)(DEFERRED_CAPABILITIES[i]);
        }
    }
    if (all || state.blendSource != had.blendSource ||
        state.blendDestination != had.blendDestination) {
        ::glBlendFunc(state.blendSource, state.blendDestination);
    }
    if (all || state.depthMask != had.depthMask) {
        ::glDepthMask(state.depthMask);
    }
    if (all || state.depthFunc != had.depthFunc) {
        ::glDepthFunc(state.depthFunc);
    }
    if (all || state.frontFace != had.frontFace) {
        ::glFrontFace(state.frontFace);
    }
    if (all || state.cullFace != had.cullFace) {
        ::glCullFace(state.cullFace);
    }
    if (all || state.texture != had.texture) {
        ::glBindTexture(GL_TEXTURE_2D, state.texture);
    }
    const Material& m = state.material;
    setMaterial(GL_AMBIENT, m.ambient, had.material.ambient, 4);
    setMaterial(GL_DIFFUSE, m.diffuse, had.material.diffuse, 4);
    setMaterial(GL_SPECULAR, m.specular, had.material.specular, 4);
    setMaterial(GL_EMISSION, m.emission, had.material.emission, 4);
    setMaterial(GL_SHININESS, &m.shininess, &had.material.shininess, 1);
    glState = state;
    glStateKnown = true;
}

// Vertices per primitive of the types whose primitives stand alone, so that
// consecutive ones can be drawn together; 0 for the others.
size_t primitiveSize(GLenum mode) {
    switch (mode) {
    case GL_QUADS: return 4;
    case GL_TRIANGLES: return 3;
    case GL_LINES: return 2;
    default: return 0;
    }
}

} // namespace

DrawState& wanted() { return wantedState; }
void wantedChanged() { wantedMayDiffer = true; }

void begin(GLenum mode, bool alone) {
    if (!vertices.empty()) {
        const bool joins = !alone && !batchAlone && mode == batchMode &&
                           primitiveSize(mode) != 0 && vertices.size() < FLUSH_AT_VERTICES &&
                           (!wantedMayDiffer || drawsAlike(wantedState, batchState));
        if (!joins) {
            flush();
        }
    }
    if (vertices.empty()) {
        batchState = wantedState;
        batchMode = mode;
        batchAlone = alone || primitiveSize(mode) == 0;
    }
    wantedMayDiffer = false;
    primitiveStart = vertices.size();
}

void add(const BatchVertex& vertex) { vertices.push_back(vertex); }

void end() {
    const size_t size = primitiveSize(batchMode);
    if (size != 0) {
        vertices.resize(primitiveStart + (vertices.size() - primitiveStart) / size * size);
    }
    if (batchAlone) {
        flush();
    }
}

void flush() {
    if (vertices.empty()) {
        return;
    }
    apply(batchState);
    // The vertices are in eye space already.
    if (currentMatrixMode != GL_MODELVIEW) {
        ::glMatrixMode(GL_MODELVIEW);
    }
    ::glPushMatrix();
    ::glLoadIdentity();
    const BatchVertex& first = vertices.front();
    constexpr GLsizei STRIDE = sizeof(BatchVertex);
    ::glEnableClientState(GL_VERTEX_ARRAY);
    ::glEnableClientState(GL_NORMAL_ARRAY);
    ::glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    ::glEnableClientState(GL_COLOR_ARRAY);
    ::glVertexPointer(4, GL_FLOAT, STRIDE, first.position);
    ::glNormalPointer(GL_FLOAT, STRIDE, first.normal);
    ::glTexCoordPointer(2, GL_FLOAT, STRIDE, first.texCoord);
    ::glColorPointer(4, GL_FLOAT, STRIDE, first.colour);
    ::glDrawArrays(batchMode, 0, GLsizei(vertices.size()));
    ::glDisableClientState(GL_VERTEX_ARRAY);
    ::glDisableClientState(GL_NORMAL_ARRAY);
    ::glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    ::glDisableClientState(GL_COLOR_ARRAY);
    ::glPopMatrix();
    if (currentMatrixMode != GL_MODELVIEW) {
        ::glMatrixMode(currentMatrixMode);
    }
    vertices.clear();
}

void sync() {
    flush();
    apply(wantedState);
}

void matrixMode(GLenum mode) {
    if (mode != GL_MODELVIEW) {
        flush();
    }
    currentMatrixMode = mode;
    ::glMatrixMode(mode);
}

bool inModelview() { return currentMatrixMode == GL_MODELVIEW; }

} // namespace glcompat::batch
