// The browser build's GL 1.1 compatibility layer: what the show draws with
// that Emscripten's GL emulation lacks or gets wrong, built on the calls it
// does have. The show's code is unchanged: include/GL/gl.h routes these GL
// names here in the browser build only.
#pragma once

#include <GL/gl.h>

namespace glcompat {

// Immediate mode with every vertex carrying the current normal, texture
// coordinate and colour: the emulation lays out one buffer per glBegin and
// expects each vertex to bring the same attributes in the same order.
void begin(GLenum mode);
void end();
void vertex3f(GLfloat x, GLfloat y, GLfloat z);
void normal3f(GLfloat x, GLfloat y, GLfloat z);
void normal3fv(const GLfloat* v);
void texCoord2f(GLfloat s, GLfloat t);
void texCoord2fv(const GLfloat* v);
// Also feeds the tracked material while GL_COLOR_MATERIAL is on.
void color4f(GLfloat red, GLfloat green, GLfloat blue, GLfloat alpha);

// GL_TEXTURE_GEN_S/T, GL_NORMALIZE and GL_COLOR_MATERIAL are kept here; every
// other capability goes to the emulation.
void enable(GLenum capability);
void disable(GLenum capability);
// Only GL_SPHERE_MAP is generated (computed per vertex); other modes are kept
// but generate nothing.
void texGeni(GLenum coord, GLenum pname, GLint param);
void colorMaterial(GLenum face, GLenum mode);
void materialf(GLenum face, GLenum pname, GLfloat param);
// Parameters that GL_COLOR_MATERIAL tracks are left alone while it is on, as in GL.
void materialfv(GLenum face, GLenum pname, const GLfloat* params);
// GL 1.0's component counts (1 to 4) as the internal format, which WebGL
// refuses, become the format they stand for.
void texImage2D(GLenum target, GLint level, GLint internalFormat, GLsizei width, GLsizei height,
                GLint border, GLenum format, GLenum type, const void* pixels);
// The show's flat-shaded triangles carry one normal and one colour each, so
// smooth shading draws them the same; the emulation has no flat shading.
void shadeModel(GLenum mode);

} // namespace glcompat
