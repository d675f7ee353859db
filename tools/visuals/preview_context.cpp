// EGL set-up, frame read-back and texture upload of the preview renderer.
#include "preview_context.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <GL/gl.h>

#include <cstdint>
#include <cstdio>
#include <vector>

// Sets up an off-screen OpenGL context and moves pixels in and out of it. openPreviewContext has
// to succeed first, because the other two functions make GL calls that act on the calling thread's
// current context. GL and the bitmap files both store the bottom row first, so loadPreviewTexture
// uploads rows in file order, whereas readPreviewFrame flips them for Image.
bool openPreviewContext(int width, int height) {
    auto getDisplay =
        reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
    if (!getDisplay) {
        std::fprintf(stderr, "EGL has no platform displays\n");
        return false;
    }
    EGLDisplay display = getDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
    EGLint major = 0, minor = 0;
    if (!eglInitialize(display, &major, &minor)) {
        std::fprintf(stderr, "EGL failed to start\n");
        return false;
    }
    const EGLint attributes[] = {EGL_SURFACE_TYPE, EGL_PBUFFER_BIT, EGL_RED_SIZE, 8, EGL_GREEN_SIZE, 8,
                                 EGL_BLUE_SIZE, 8, EGL_DEPTH_SIZE, 24, EGL_RENDERABLE_TYPE, EGL_OPENGL_BIT,
                                 EGL_NONE};
    EGLConfig config;
    EGLint count = 0;
    // The call can succeed with no match at all, so the count is checked as well before config is
    // used.
    if (!eglChooseConfig(display, attributes, &config, 1, &count) || count == 0) {
        std::fprintf(stderr, "no EGL configuration with a depth buffer\n");
        return false;
    }
    const EGLint size[] = {EGL_WIDTH, width, EGL_HEIGHT, height, EGL_NONE};
    EGLSurface surface = eglCreatePbufferSurface(display, config, size);
    // The bound API decides what kind of context eglCreateContext makes, and EGL's default is
    // OpenGL ES, so this has to come first.
    eglBindAPI(EGL_OPENGL_API);
    EGLContext context = eglCreateContext(display, config, EGL_NO_CONTEXT, nullptr);
    if (surface == EGL_NO_SURFACE || context == EGL_NO_CONTEXT ||
        !eglMakeCurrent(display, surface, surface, context)) {
        std::fprintf(stderr, "can't make an OpenGL context current\n");
        return false;
    }
    return true;
}

Image readPreviewFrame(int width, int height) {
    std::vector<uint8_t> rgb(static_cast<size_t>(width) * height * 3);
    // By default GL pads each row to a multiple of 4 bytes; the buffer is sized for rows packed
    // without gaps.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGB, GL_UNSIGNED_BYTE, rgb.data());
    Image image(width, height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // With a height of 768, picture row 0 reads GL row 767.
            const uint8_t* p = &rgb[(static_cast<size_t>(height - 1 - y) * width + x) * 3];
            image.at(x, y) = Rgb{p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f};
        }
    }
    return image;
}

unsigned loadPreviewTexture(const std::string& path) {
    FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) return 0;
    uint8_t header[54];
    bool ok = std::fread(header, 1, sizeof header, file) == sizeof header;
    // Header fields are little-endian: bytes 0, 4, 0, 0 give 4 << 8 = 1024.
    auto read32 = [&](int at) {
        return static_cast<uint32_t>(header[at] | header[at + 1] << 8 | header[at + 2] << 16 |
                                     header[at + 3] << 24);
    };
    const int width = static_cast<int>(read32(18)), height = static_cast<int>(read32(22));
    std::vector<uint8_t> pixels(static_cast<size_t>(width) * height * 3);
    ok = ok && std::fseek(file, static_cast<long>(read32(10)), SEEK_SET) == 0 &&
         std::fread(pixels.data(), 1, pixels.size(), file) == pixels.size();
    std::fclose(file);
    if (!ok) return 0;
    // The file stores blue, green, red; swapping the outer two gives the GL_RGB order used in the
    // upload.
    for (size_t i = 0; i < pixels.size(); i += 3) std::swap(pixels[i], pixels[i + 2]);

    GLuint name = 0;
    glGenTextures(1, &name);
    glBindTexture(GL_TEXTURE_2D, name);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    // The default minifying filter needs mipmaps. Only level 0 is uploaded, so without this line
    // the texture would be incomplete and not applied.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexImage2D(GL_TEXTURE_2D, 0, 3, width, height, 0, GL_RGB, GL_UNSIGNED_BYTE, pixels.data());
    return name;
}
