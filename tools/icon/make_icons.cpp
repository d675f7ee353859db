// Makes the desktop icons from the logo: the show's own logo object, drawn by
// the show's renderer on the headless host, turned to stand on the diagonal of
// a square, read back once at a size every icon size divides and averaged
// down to each, so that the same data give the same icons on every run.
//   vyx_make_icons DATA_DIR OUT_DIR SIZE...   writes OUT_DIR/vyx-SIZE.png
#include "assets/assets.h"
#include "platform/png_file.h"
#include "platform/headless/headless.h"
#include "scene/scene.h"

#include <GL/gl.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

// Every icon size divides it: 2^9 * 3 covers 16, 24, 32, 48, 64, 128, 256, 512.
constexpr int DRAWN_SIZE = 1536;

// The logo's distance from the eye, and the half-width of the view at the near
// plane (1): the logo's 24 units across, turned onto the diagonal, fill the
// square with a small margin.
constexpr float LOGO_EYE_DISTANCE = 45.0f;
constexpr double VIEW_HALF_WIDTH = 0.3;
// The turn that shows the logo's depth: a little from the left and above,
// then onto the rising diagonal.
constexpr float TURN_Y = 30.0f;
constexpr float TURN_X = 15.0f;
constexpr float TURN_Z = 35.0f;
// The show's own distance for a logo object, which its drawing moves it by.
constexpr float SHOW_LOGO_DISTANCE = -30.0f;
// The background: the show's clear colour before its first change.
constexpr float BACKGROUND[3] = {0.2f, 0.2f, 0.5f};

// The logo object of slot 0 at rest (angle 0: none of its own turns), drawn so
// that it stands at the centre of the view, LOGO_EYE_DISTANCE away, turned.
void drawLogo() {
    SceneObject& logo = *sceneSlots[0].object;
    logo.angle = 0.0f;
    logo.altStyle = false;
    logo.textureChoice = 1; // untextured: the logo's own texture is slot 2
    const ObjectPose pose = poseOf(logo);

    glViewport(0, 0, DRAWN_SIZE, DRAWN_SIZE);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glFrustum(-VIEW_HALF_WIDTH, VIEW_HALF_WIDTH, -VIEW_HALF_WIDTH, VIEW_HALF_WIDTH, 1.0, 1000.0);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glTranslatef(0.0f, 0.0f, -LOGO_EYE_DISTANCE);
    glRotatef(TURN_Z, 0.0f, 0.0f, 1.0f);
    glRotatef(TURN_X, 1.0f, 0.0f, 0.0f);
    glRotatef(TURN_Y, 0.0f, 1.0f, 0.0f);
    // Undoes the place the object's drawing gives it, so the turns are about its centre.
    glTranslatef(-pose.position[0], -pose.position[1], -pose.position[2] - SHOW_LOGO_DISTANCE);

    glClearColor(BACKGROUND[0], BACKGROUND[1], BACKGROUND[2], 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_CULL_FACE);
    glFrontFace(GL_CCW);
    logo.draw();
    glFinish();
}

// The drawn square averaged down to size x size, rows top first.
RgbPicture averagedDown(const std::vector<uint8_t>& drawn, int size) {
    const int block = DRAWN_SIZE / size;
    RgbPicture picture{size, size, std::vector<uint8_t>(size_t(size) * size * 3)};
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            for (int channel = 0; channel < 3; ++channel) {
                uint32_t sum = 0;
                for (int by = 0; by < block; ++by) {
                    // GL's rows run bottom first.
                    const int row = DRAWN_SIZE - 1 - (y * block + by);
                    for (int bx = 0; bx < block; ++bx) {
                        sum += drawn[(size_t(row) * DRAWN_SIZE + x * block + bx) * 3 + channel];
                    }
                }
                const uint32_t count = uint32_t(block * block);
                picture.pixels[(size_t(y) * size + x) * 3 + channel] =
                    uint8_t((sum + count / 2) / count);
            }
        }
    }
    return picture;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 4) {
        std::fprintf(stderr, "usage: vyx_make_icons DATA_DIR OUT_DIR SIZE...\n");
        return 2;
    }
    const std::string dataDir = argv[1];
    const std::string outDir = argv[2];
    std::vector<int> sizes;
    for (int i = 3; i < argc; ++i) {
        const int size = std::atoi(argv[i]);
        if (size < 1 || DRAWN_SIZE % size != 0) {
            std::fprintf(stderr, "vyx_make_icons: %s does not divide %d\n", argv[i], DRAWN_SIZE);
            return 2;
        }
        sizes.push_back(size);
    }

    platform::headless::configure({});
    if (!platform::init() ||
        !platform::openWindow(DRAWN_SIZE, DRAWN_SIZE, 24, platform::WindowMode::FULL_SCREEN)) {
        std::fprintf(stderr, "vyx_make_icons: no headless GL: %s\n", platform::lastError());
        return 1;
    }
    if (!loadModel(logoModel, (dataDir + "/vyx.raw").c_str())) {
        std::fprintf(stderr, "vyx_make_icons: cannot read %s/vyx.raw\n", dataDir.c_str());
        return 1;
    }
    createSceneObjects();
    drawLogo();
    std::vector<uint8_t> drawn(size_t(DRAWN_SIZE) * DRAWN_SIZE * 3);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, DRAWN_SIZE, DRAWN_SIZE, GL_RGB, GL_UNSIGNED_BYTE, drawn.data());
    deleteSceneObjects();
    platform::shutdown();

    for (int size : sizes) {
        const std::string path = outDir + "/vyx-" + std::to_string(size) + ".png";
        std::string error;
        if (!writePng(path, path, averagedDown(drawn, size), error)) {
            std::fprintf(stderr, "vyx_make_icons: %s\n", error.c_str());
            return 1;
        }
    }
    return 0;
}
