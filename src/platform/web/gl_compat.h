// The browser build's GL 1.1 compatibility layer: what the show draws with
// that Emscripten's GL emulation lacks or gets wrong, built on the calls it
// does have, and the batching that makes the show's many small primitives
// few WebGL draws. The show's code is unchanged: include/GL/gl.h routes these
// GL names here in the browser build only.
#pragma once

#include <GL/gl.h>

namespace glcompat {

// Immediate mode: each vertex takes the current normal, texture coordinate
// and colour, goes to eye space, and joins the batch (gl_batch.h).
void begin(GLenum mode);
void end();
void vertex3f(GLfloat x, GLfloat y, GLfloat z);
void normal3f(GLfloat x, GLfloat y, GLfloat z);
void normal3fv(const GLfloat* v);
void texCoord2f(GLfloat s, GLfloat t);
void texCoord2fv(const GLfloat* v);
// Also feeds the material while GL_COLOR_MATERIAL is on.
void color4f(GLfloat red, GLfloat green, GLfloat blue, GLfloat alpha);

// GL_TEXTURE_GEN_S/T, GL_NORMALIZE and GL_COLOR_MATERIAL are done here; the
// batch's capabilities are held back until a draw; others go to the emulation.
void enable(GLenum capability);
void disable(GLenum capability);
// Only GL_SPHERE_MAP is generated (computed per vertex); other modes are kept
// but generate nothing.
void texGeni(GLenum coord, GLenum pname, GLint param);
void colorMaterial(GLenum face, GLenum mode);
void materialf(GLenum face, GLenum pname, GLfloat param);
// Parameters that GL_COLOR_MATERIAL tracks are left alone while it is on, as
// in GL. The emulation keeps one material for both faces; so does the layer.
void materialfv(GLenum face, GLenum pname, const GLfloat* params);
// The show's flat-shaded triangles carry one normal and one colour each, so
// smooth shading draws them the same; the emulation has no flat shading.
void shadeModel(GLenum mode);

// Held back until a draw.
void blendFunc(GLenum source, GLenum destination);
void depthMask(GLboolean flag);
void depthFunc(GLenum func);
void frontFace(GLenum mode);
void cullFace(GLenum mode);
void bindTexture(GLenum target, GLuint texture);

// The batch is drawn before the projection or texture matrix may change.
void matrixMode(GLenum mode);

// These draw the batch and set the held-back state first: they draw, read,
// or change what a held-back draw depends on.
void clear(GLbitfield mask);
void viewport(GLint x, GLint y, GLsizei width, GLsizei height);
void scissor(GLint x, GLint y, GLsizei width, GLsizei height);
void readPixels(GLint x, GLint y, GLsizei width, GLsizei height, GLenum format, GLenum type,
                void* pixels);
void finish();
void lightfv(GLenum light, GLenum pname, const GLfloat* params);
void texParameteri(GLenum target, GLenum pname, GLint param);
// GL 1.0's component counts (1 to 4) as the internal format, which WebGL
// refuses, become the format they stand for.
void texImage2D(GLenum target, GLint level, GLint internalFormat, GLsizei width, GLsizei height,
                GLint border, GLenum format, GLenum type, const void* pixels);

void texEnvi(GLenum target, GLenum pname, GLint param);
void copyTexSubImage2D(GLenum target, GLint level, GLint xOffset, GLint yOffset, GLint x, GLint y,
                       GLsizei width, GLsizei height);
// Which WebGL lacks: kept here, and the copy done as WebGL can, through a
// texture of the layer's drawn as one quad, its texels unfiltered. The
// raster position is taken as the window's own pixels, which it is under
// the orthographic view of them that the show sets for a copy; the layer
// keeps no transform of its own for it. Only GL_COLOR is copied.
void rasterPos2i(GLint x, GLint y);
void pixelZoom(GLfloat xFactor, GLfloat yFactor);
void copyPixels(GLint x, GLint y, GLsizei width, GLsizei height, GLenum type);
// The emulation keeps no attribute stack: the layer keeps its own state, the
// held-back draw state, the viewport and scissor boxes, the texture mode,
// the raster position and the zoom, whatever the mask names.
void pushAttrib(GLbitfield mask);
void popAttrib();

// Draws what the batch holds and sets the held-back state: the frame's end.
void sync();

} // namespace glcompat
