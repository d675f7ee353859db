// The browser build's <GL/gl.h>: Emscripten's own, with the calls that its GL
// emulation lacks or gets wrong, and those that the batching holds back or
// must see, routed to the compatibility layer.
#pragma once

#include_next <GL/gl.h>

#ifndef VYX_GL_COMPAT_IMPLEMENTATION
#include "platform/web/gl_compat.h"

#define glBegin glcompat::begin
#define glEnd glcompat::end
#define glVertex3f glcompat::vertex3f
#define glNormal3f glcompat::normal3f
#define glNormal3fv glcompat::normal3fv
#define glTexCoord2f glcompat::texCoord2f
#define glTexCoord2fv glcompat::texCoord2fv
#define glColor4f glcompat::color4f
#define glEnable glcompat::enable
#define glDisable glcompat::disable
#define glTexGeni glcompat::texGeni
#define glColorMaterial glcompat::colorMaterial
#define glMaterialf glcompat::materialf
#define glMaterialfv glcompat::materialfv
#define glTexImage2D glcompat::texImage2D
#define glShadeModel glcompat::shadeModel
#define glBlendFunc glcompat::blendFunc
#define glDepthMask glcompat::depthMask
#define glDepthFunc glcompat::depthFunc
#define glFrontFace glcompat::frontFace
#define glCullFace glcompat::cullFace
#define glBindTexture glcompat::bindTexture
#define glMatrixMode glcompat::matrixMode
#define glClear glcompat::clear
#define glViewport glcompat::viewport
#define glScissor glcompat::scissor
#define glReadPixels glcompat::readPixels
#define glFinish glcompat::finish
#define glLightfv glcompat::lightfv
#define glTexParameteri glcompat::texParameteri
#define glTexEnvi glcompat::texEnvi
#define glCopyTexSubImage2D glcompat::copyTexSubImage2D
#define glRasterPos2i glcompat::rasterPos2i
#define glPixelZoom glcompat::pixelZoom
#define glCopyPixels glcompat::copyPixels
#define glPushAttrib glcompat::pushAttrib
#define glPopAttrib glcompat::popAttrib
#endif
