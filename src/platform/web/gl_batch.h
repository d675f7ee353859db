// The browser GL layer's batching, private to it: the drawing state the show
// has asked for, held back until something is drawn with it, and the
// vertices of consecutive primitives that share that state, in eye space,
// drawn as one vertex array. Each draw of Emscripten's GL emulation is a
// WebGL draw with its own upload and state; the show's primitives are small
// and many, so their number, not their pixels, sets the frame rate.
#pragma once

#include <GL/gl.h>

#include <array>
#include <cstddef>

namespace glcompat {

// Capabilities whose glEnable/glDisable the layer holds back (the lights
// last); any other goes to the emulation at once, after what is held has
// been drawn.
constexpr std::array<GLenum, 16> DEFERRED_CAPABILITIES = {
    GL_BLEND,  GL_TEXTURE_2D, GL_LIGHTING, GL_CULL_FACE, GL_DEPTH_TEST, GL_SCISSOR_TEST,
    GL_ALPHA_TEST, GL_FOG,    GL_LIGHT0,   GL_LIGHT1,    GL_LIGHT2,     GL_LIGHT3,
    GL_LIGHT4, GL_LIGHT5,     GL_LIGHT6,   GL_LIGHT7};

// The place of `capability` in DEFERRED_CAPABILITIES; its size when not there.
constexpr std::size_t capabilityIndex(GLenum capability) {
    std::size_t i = 0;
    while (i < DEFERRED_CAPABILITIES.size() && DEFERRED_CAPABILITIES[i] != capability) {
        ++i;
    }
    return i;
}

// The material, one for both faces, as the emulation keeps it.
struct Material {
    GLfloat ambient[4] = {0.2f, 0.2f, 0.2f, 1.0f};
    GLfloat diffuse[4] = {0.8f, 0.8f, 0.8f, 1.0f};
    GLfloat specular[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    GLfloat emission[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    GLfloat shininess = 0.0f;
};

// What a draw depends on beyond its vertices; GL's initial values.
struct DrawState {
    std::array<bool, DEFERRED_CAPABILITIES.size()> enabled{};
    GLenum blendSource = GL_ONE;
    GLenum blendDestination = GL_ZERO;
    GLboolean depthMask = GL_TRUE;
    GLenum depthFunc = GL_LESS;
    GLenum frontFace = GL_CCW;
    GLenum cullFace = GL_BACK;
    GLuint texture = 0;
    Material material;
};

// One vertex as the batch draws it: position and normal in eye space, the
// texture coordinate and colour it had when it was given.
struct BatchVertex {
    GLfloat position[4];
    GLfloat normal[3];
    GLfloat texCoord[2];
    GLfloat colour[4];
};

namespace batch {

// The state the show has asked for so far. A change must be followed by
// wantedChanged(), so that the next primitive compares it with the batch's.
DrawState& wanted();
void wantedChanged();

// A primitive starts: when it can't join the batch (another primitive type,
// another drawing state, a type whose primitives don't stand alone, or
// `alone`), the batch is drawn first. An `alone` primitive is drawn at its end.
void begin(GLenum mode, bool alone);
void add(const BatchVertex& vertex);
// Drops an unfinished primitive's extra vertices, as GL does.
void end();

// Sets the matrix mode (routed here so that the batch knows it): the batch
// is drawn before the projection or texture matrix can change under it.
void matrixMode(GLenum mode);
// Whether the modelview is the current matrix: only then can primitives of
// different modelviews share a batch.
bool inModelview();

// Draws what the batch holds, each capability and parameter set as it was
// asked for before the batch's first primitive.
void flush();
// Draws what the batch holds, then sets GL to the wanted state: before any
// call that draws, reads or changes what the layer doesn't hold back.
void sync();

} // namespace batch

} // namespace glcompat
