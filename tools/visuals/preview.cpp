// Renders the generated content the way the show draws it (OpenGL 1.1,
// same lights, blending and sphere maps) into still pictures, so the
// pictures, font and logo can be judged without running the show.
// Usage: vyx_visuals_preview DATA_DIR OUTPUT_DIR
#include <GL/gl.h>

#include <cmath>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "preview_context.h"
#include "preview_draw.h"

namespace {

constexpr int WIDTH = 1024, HEIGHT = 768;

void beginFrame(float r, float g, float b) {
    glViewport(0, 0, WIDTH, HEIGHT);
    glClearColor(r, g, b, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glFrontFace(GL_CCW);
    glEnable(GL_LIGHTING);
    glNormal3f(0.0f, 0.0f, 1.0f);
}

bool save(const std::string& path) {
    bool ok = writeBmp(path, readPreviewFrame(WIDTH, HEIGHT));
    if (!ok) std::fprintf(stderr, "can't write %s\n", path.c_str());
    return ok;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s DATA_DIR OUTPUT_DIR\n", argv[0]);
        return 2;
    }
    const std::string data = std::string(argv[1]) + "/", out = std::string(argv[2]) + "/";
    if (!openPreviewContext(WIDTH, HEIGHT)) return 1;
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glFrustum(-2.0 / 3.0, 2.0 / 3.0, -0.5, 0.5, 1.0, 1000.0);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glTranslatef(0.0f, 0.0f, -15.0f);

    Textures tex{loadPreviewTexture(data + "tile.bmp"), loadPreviewTexture(data + "warppanel.bmp"),
                 loadPreviewTexture(data + "env.bmp"), loadPreviewTexture(data + "font.bmp")};
    const std::vector<Triangle> logo = readModel(data + "vyx.raw");
    const std::vector<Triangle> shell = readModel(data + "vyxfatten.raw");
    const std::map<char, Cell> font = readFont(data + "font.txt");
    const float cubeColour[] = {0.5f, 1.0f, 1.0f, 0.8f};
    bool ok = true;

    // The logo where the show creates it, with a stretch of the scroller.
    const float creation[] = {-6.0f, -6.0f, 0.0f};
    beginFrame(0.05f, 0.05f, 0.12f);
    drawLogo(logo, shell, cubeColour, 0, false, creation, 25.0f, -15.0f);
    drawLetters("hello vyx!", font, tex, -10.0f, 0.0f, 0.0f, 0.0f);
    ok = save(out + "scene_logo.bmp") && ok;

    // Four styles of the logo, centred, each in a quarter of the picture.
    const float centre[] = {0.0f, 0.0f, 14.0f};
    const float warm[] = {1.0f, 0.75f, 0.45f, 0.8f};
    beginFrame(0.05f, 0.05f, 0.12f);
    for (int q = 0; q < 4; ++q) {
        glViewport((q % 2) * WIDTH / 2, (1 - q / 2) * HEIGHT / 2, WIDTH / 2, HEIGHT / 2);
        const float* colour = q == 3 ? warm : cubeColour;
        drawLogo(logo, shell, colour, q % 2 ? tex.panel : 0, q >= 2, centre, 30.0f - 15.0f * q, -20.0f);
    }
    ok = save(out + "logo_styles.bmp") && ok;

    // The triangles themselves, to judge the tessellation.
    const float white[] = {1.0f, 1.0f, 1.0f, 1.0f};
    const float near[] = {-6.0f, 0.0f, 27.0f};
    beginFrame(0, 0, 0);
    glPolygonMode(GL_FRONT_AND_BACK, GL_LINE);
    drawLogo(logo, shell, white, 0, false, near, 35.0f, -10.0f);
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    ok = save(out + "logo_mesh.bmp") && ok;

    // Cube rows in both textures with their shine, and letter cubes.
    beginFrame(0.1f, 0.04f, 0.12f);
    for (int row = 0; row < 2; ++row) {
        glPushMatrix();
        glTranslatef(-14.0f, -1.5f - 6.5f * row, -6.0f);
        for (int i = 0; i < 12; ++i) {
            glRotatef(4.0f, 0.0f, 1.0f, 0.0f);
            glRotatef(12.0f + 6.0f * row, 1.0f, 0.0f, 0.0f);
            glRotatef(2.0f, 0.0f, 0.0f, 1.0f);
            drawCube(cubeColour, row ? tex.panel : tex.tile, tex.env, 0.15f);
            glTranslatef(2.0f, 0.0f, 0.0f);
        }
        glPopMatrix();
    }
    drawLetters("abcdefghi", font, tex, -9.0f, 5.5f, 0.0f, 10.0f);
    drawLetters("z019,.!'m", font, tex, -9.0f, 2.2f, -3.0f, -50.0f);
    ok = save(out + "cubes.bmp") && ok;
    return ok ? 0 : 1;
}
