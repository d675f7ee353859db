// The headless GL context shared by the render tests of one process.
#include "support/headless_gl.h"

#include "assets/assets.h"
#include "show/frame_step.h"
#include "show/picture.h"
#include "platform/headless/headless.h"
#include "support/bmp_writer.h"
#include "support/fixtures.h"

#include <GL/gl.h>

#include <cstdlib>

namespace support {

// The statics remember the size of the one window of this process, and a width of 0 means none is
// open yet. The first call opens it, and each call, the first included, then resets the view and
// the frame state.
void openHeadlessGl(int width, int height) {
    static int openedWidth = 0, openedHeight = 0;
    if (openedWidth == 0) {
        platform::headless::configure({});
        if (!platform::init() ||
            !platform::openWindow(width, height, 24, platform::WindowMode::FULL_SCREEN)) {
            std::abort();
        }
        openedWidth = width;
        openedHeight = height;
    }
    if (width != openedWidth || height != openedHeight) {
        std::abort();
    }
    // A drawing that left matrices pushed must not hide that from later tests.
    glMatrixMode(GL_MODELVIEW);
    GLint depth = 0;
    glGetIntegerv(GL_MODELVIEW_STACK_DEPTH, &depth);
    // The bottom matrix of the stack can't be popped, so the loop stops at depth 1: a depth of 3
    // takes two pops. The pops act on the current matrix mode, which is why the modelview mode is
    // selected first.
    for (; depth > 1; --depth) {
        glPopMatrix();
    }
    setUpView(width, height);
    beginFrame();
}

void beginFrame() {
    // The clear colour is stored GL state that a later clear uses, so it is set before the show's
    // own beginFrame. The leading :: there picks the global function; without it this one would
    // call itself.
    glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
    ::beginFrame();
}

void loadPicture(int slot, int width, int height, const std::vector<uint8_t>& rgb) {
    TempDir dir;
    const std::string path = dir.file("picture.bmp");
    // The folder and the picture in it go when dir leaves scope, so the file exists only for the
    // length of this call.
    if (!writeBmp24(path, width, height, rgb) || !loadTexture(slot, path.c_str())) {
        std::abort();
    }
}

void loadSolidTexture(int slot, uint8_t red, uint8_t green, uint8_t blue, int size) {
    std::vector<uint8_t> rgb;
    for (int i = 0; i < size * size; ++i) {
        rgb.insert(rgb.end(), {red, green, blue});
    }
    loadPicture(slot, size, size, rgb);
}

void loadGradientTexture(int slot, uint8_t blue) {
    constexpr int SIDE = 16;
    // Texel i's centre lies at (i + 0.5) / 16; its value 16 i + 8 is 256 times that.
    std::vector<uint8_t> rgb;
    for (int row = 0; row < SIDE; ++row) {
        for (int column = 0; column < SIDE; ++column) {
            // Column 3 gives 16 * 3 + 8 = 56, and its centre 3.5 / 16 = 0.21875 times 256 is 56 as
            // well. The values run from 8 to 248, so they fit a byte.
            rgb.insert(rgb.end(), {uint8_t(16 * column + 8), uint8_t(16 * row + 8), blue});
        }
    }
    loadPicture(slot, SIDE, SIDE, rgb);
}

testing::AssertionResult keepsModelview(const std::function<void()>& draw) {
    GLfloat before[16], after[16];
    GLint depthBefore = 0, depthAfter = 0;
    glGetFloatv(GL_MODELVIEW_MATRIX, before);
    glGetIntegerv(GL_MODELVIEW_STACK_DEPTH, &depthBefore);
    draw();
    glGetFloatv(GL_MODELVIEW_MATRIX, after);
    glGetIntegerv(GL_MODELVIEW_STACK_DEPTH, &depthAfter);
    // The depth is compared as well as the matrix because a push without its pop leaves an equal
    // matrix on top, which the elements alone would not show.
    if (depthAfter != depthBefore) {
        return testing::AssertionFailure()
               << "modelview stack depth " << depthBefore << " became " << depthAfter;
    }
    for (int i = 0; i < 16; ++i) {
        // The comparison is exact, with no tolerance: a draw that undoes its transforms by inverse
        // ones, not by a pop, can fail through rounding alone.
        if (before[i] != after[i]) {
            return testing::AssertionFailure() << "modelview element " << i << " changed from "
                                               << before[i] << " to " << after[i];
        }
    }
    return testing::AssertionSuccess();
}

std::array<uint8_t, 4> readPixel(int x, int y) {
    std::array<uint8_t, 4> pixel{};
    glFinish();
    glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel.data());
    return pixel;
}

std::vector<uint8_t> readFramebuffer() {
    // The size is fixed, so this covers the whole window only when openHeadlessGl was called with
    // its default size.
    return readPixels(0, 0, 1024, 768);
}

std::vector<uint8_t> readPixels(int x, int y, int width, int height) {
    std::vector<uint8_t> pixels(size_t(width) * size_t(height) * 3);
    glFinish();
    // GL pads rows to 4 bytes by default. A row 5 pixels wide has 15 bytes and would take 16,
    // which would skew the rows and write past a vector sized without padding. The setting stays
    // in force after the call.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(x, y, width, height, GL_RGB, GL_UNSIGNED_BYTE, pixels.data());
    return pixels;
}

std::array<double, 2> project(double x, double y, double z) {
    double modelview[16], projection[16];
    glGetDoublev(GL_MODELVIEW_MATRIX, modelview);
    glGetDoublev(GL_PROJECTION_MATRIX, projection);
    double eye[4], clip[4];
    const double in[4] = {x, y, z, 1.0};
    for (int r = 0; r < 4; ++r) {
        eye[r] = 0.0;
        for (int c = 0; c < 4; ++c) {
            // GL stores matrices by column, so row r of column c is element c * 4 + r; the
            // translation in x, for one, is element 12.
            eye[r] += modelview[c * 4 + r] * in[c];
        }
    }
    for (int r = 0; r < 4; ++r) {
        clip[r] = 0.0;
        for (int c = 0; c < 4; ++c) {
            clip[r] += projection[c * 4 + r] * eye[c];
        }
    }
    GLint viewport[4];
    glGetIntegerv(GL_VIEWPORT, viewport);
    // Dividing by clip[3] gives coordinates from -1 to 1 inside the view, which are then scaled to
    // the viewport: with a viewport at 0 that is 1024 wide, -1 becomes 0, 0 becomes 512 and 1
    // becomes 1024. The origin is at the bottom left, as for readPixel. A point whose clip[3] is 0
    // has no finite place.
    return {viewport[0] + (clip[0] / clip[3] + 1.0) * 0.5 * viewport[2],
            viewport[1] + (clip[1] / clip[3] + 1.0) * 0.5 * viewport[3]};
}

} // namespace support
