// The framebuffer calls are GL 3.0's, which the GL 1.1 headers do not
// declare: they are looked up through EGL once, on the first open.
#include "platform/headless/headless_multisample.h"

#include <EGL/egl.h>
#include <GL/gl.h>
#include <GL/glext.h>

#include <cstdio>
#include <string>

namespace platform::headless_multisample {

namespace {

struct Calls {
    PFNGLGENFRAMEBUFFERSPROC genFramebuffers = nullptr;
    PFNGLDELETEFRAMEBUFFERSPROC deleteFramebuffers = nullptr;
    PFNGLBINDFRAMEBUFFERPROC bindFramebuffer = nullptr;
    PFNGLFRAMEBUFFERRENDERBUFFERPROC framebufferRenderbuffer = nullptr;
    PFNGLCHECKFRAMEBUFFERSTATUSPROC checkFramebufferStatus = nullptr;
    PFNGLBLITFRAMEBUFFERPROC blitFramebuffer = nullptr;
    PFNGLGENRENDERBUFFERSPROC genRenderbuffers = nullptr;
    PFNGLDELETERENDERBUFFERSPROC deleteRenderbuffers = nullptr;
    PFNGLBINDRENDERBUFFERPROC bindRenderbuffer = nullptr;
    PFNGLRENDERBUFFERSTORAGEMULTISAMPLEPROC renderbufferStorageMultisample = nullptr;
    PFNGLGETRENDERBUFFERPARAMETERIVPROC getRenderbufferParameteriv = nullptr;
};

// The GL names and size of the open framebuffer. Zero stands for an object not made, which resolve
// and close test for, and the size is kept because resolve is given none.
struct Target {
    GLuint framebuffer = 0;
    GLuint colour = 0;
    GLuint depth = 0;
    int width = 0;
    int height = 0;
};

// The looked-up calls outlast close, which resets only the target, so a later open can use them
// again.
Calls gl;
Target target;

template <typename Function> bool lookUp(Function& function, const char* name) {
    function = reinterpret_cast<Function>(eglGetProcAddress(name));
    return function != nullptr;
}

bool lookUpCalls() {
    return lookUp(gl.genFramebuffers, "glGenFramebuffers") &&
           lookUp(gl.deleteFramebuffers, "glDeleteFramebuffers") &&
           lookUp(gl.bindFramebuffer, "glBindFramebuffer") &&
           lookUp(gl.framebufferRenderbuffer, "glFramebufferRenderbuffer") &&
           lookUp(gl.checkFramebufferStatus, "glCheckFramebufferStatus") &&
           lookUp(gl.blitFramebuffer, "glBlitFramebuffer") &&
           lookUp(gl.genRenderbuffers, "glGenRenderbuffers") &&
           lookUp(gl.deleteRenderbuffers, "glDeleteRenderbuffers") &&
           lookUp(gl.bindRenderbuffer, "glBindRenderbuffer") &&
           lookUp(gl.renderbufferStorageMultisample, "glRenderbufferStorageMultisample") &&
           lookUp(gl.getRenderbufferParameteriv, "glGetRenderbufferParameteriv");
}

// The samples a colour buffer really gets when `samples` are asked for: the
// GL may round a count it lacks up to one it has.
GLint samplesGiven(int samples) {
    // Tried out on a throwaway buffer of one pixel. The count stays 0 if the GL reports nothing,
    // which matches no real request, and the renderbuffer binding is left at 0.
    GLuint buffer = 0;
    gl.genRenderbuffers(1, &buffer);
    gl.bindRenderbuffer(GL_RENDERBUFFER, buffer);
    gl.renderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_RGBA8, 1, 1);
    GLint given = 0;
    gl.getRenderbufferParameteriv(GL_RENDERBUFFER, GL_RENDERBUFFER_SAMPLES, &given);
    gl.bindRenderbuffer(GL_RENDERBUFFER, 0);
    gl.deleteRenderbuffers(1, &buffer);
    return given;
}

// "1, 2 or 4": every count up to GL_MAX_SAMPLES that the GL gives as asked.
std::string countsOffered() {
    GLint most = 0;
    glGetIntegerv(GL_MAX_SAMPLES, &most);
    std::string counts = "1";
    for (int samples = 2; samples <= most; ++samples) {
        if (samplesGiven(samples) == samples) {
            // With a maximum of 4 and a request for 3 rounded up to 4, 2 adds ", 2", 3 is passed
            // over and 4 adds " or 4", giving "1, 2 or 4".
            counts += (samples == most ? " or " : ", ") + std::to_string(samples);
        }
    }
    return counts;
}

} // namespace

// Any earlier framebuffer is dropped first, so a failed open leaves drawing on the surface even if
// one was open before. The sample count is settled before any lasting object is made, so only the
// completeness check has something to undo.
bool open(int width, int height, int samples, int depthBits, char* error, size_t errorSize) {
    close();
    if (gl.blitFramebuffer == nullptr && !lookUpCalls()) {
        std::snprintf(error, errorSize, "it has no framebuffer objects");
        return false;
    }
    GLint most = 0;
    glGetIntegerv(GL_MAX_SAMPLES, &most);
    // The maximum is compared first because asking for storage above it is a GL error, which would
    // stay pending for a later glGetError. The trial then catches counts within the maximum that
    // the GL rounds up.
    if (samples > most || samplesGiven(samples) != samples) {
        std::snprintf(error, errorSize, "it offers %s samples a pixel, not %d",
                      countsOffered().c_str(), samples);
        return false;
    }
    target.width = width;
    target.height = height;
    gl.genRenderbuffers(1, &target.colour);
    gl.bindRenderbuffer(GL_RENDERBUFFER, target.colour);
    gl.renderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_RGBA8, width, height);
    gl.genRenderbuffers(1, &target.depth);
    gl.bindRenderbuffer(GL_RENDERBUFFER, target.depth);
    // Depth must have the same sample count as colour, or the framebuffer is incomplete. A
    // depthBits of 16 or less gets 16 bits, and anything above, 32 included, gets 24.
    gl.renderbufferStorageMultisample(
        GL_RENDERBUFFER, samples, depthBits > 16 ? GL_DEPTH_COMPONENT24 : GL_DEPTH_COMPONENT16,
        width, height);
    gl.bindRenderbuffer(GL_RENDERBUFFER, 0);
    gl.genFramebuffers(1, &target.framebuffer);
    // Binding to GL_FRAMEBUFFER sets both the read and the draw target, which is why reading is
    // pointed back at the surface at the end.
    gl.bindFramebuffer(GL_FRAMEBUFFER, target.framebuffer);
    gl.framebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER,
                               target.colour);
    gl.framebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, target.depth);
    if (gl.checkFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
        close();
        std::snprintf(error, errorSize, "it cannot make a %dx%d framebuffer of %d samples a pixel",
                      width, height, samples);
        return false;
    }
    // Reads see the surface, where each frame is resolved.
    gl.bindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    return true;
}

void resolve() {
    // Leaving here also keeps the calls below from being made through null pointers when no open
    // has looked them up.
    if (target.framebuffer == 0) {
        return;
    }
    gl.bindFramebuffer(GL_READ_FRAMEBUFFER, target.framebuffer);
    gl.bindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    // The two rectangles are the same because a multisample blit cannot scale. Only colour is
    // copied; the depth buffer stays behind in the framebuffer.
    gl.blitFramebuffer(0, 0, target.width, target.height, 0, 0, target.width, target.height,
                       GL_COLOR_BUFFER_BIT, GL_NEAREST);
    gl.bindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    // Without this the next frame would be drawn straight onto the surface, unsmoothed, and the
    // next resolve would cover it with the old picture.
    gl.bindFramebuffer(GL_DRAW_FRAMEBUFFER, target.framebuffer);
}

void close() {
    // All three names are tested, so a target that is only partly made is still released. With
    // none set, the calls may not have been looked up yet and must not be used.
    if (target.framebuffer == 0 && target.colour == 0 && target.depth == 0) {
        return;
    }
    gl.bindFramebuffer(GL_FRAMEBUFFER, 0);
    gl.deleteFramebuffers(1, &target.framebuffer);
    gl.deleteRenderbuffers(1, &target.colour);
    gl.deleteRenderbuffers(1, &target.depth);
    // Zeroing the names makes a second close, or a resolve after it, do nothing instead of using
    // deleted objects.
    target = Target();
}

} // namespace platform::headless_multisample
