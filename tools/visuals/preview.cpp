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

namespace {

constexpr int WIDTH = 1024, HEIGHT = 768;

struct Triangle {
    float c[3][3];
};

std::vector<Triangle> readModel(const std::string& path) {
    std::vector<Triangle> model;
    FILE* file = std::fopen(path.c_str(), "r");
    if (!file) return model;
    Triangle t;
    while (std::fscanf(file, "%f %f %f %f %f %f %f %f %f", &t.c[0][0], &t.c[0][1], &t.c[0][2], &t.c[1][0],
                       &t.c[1][1], &t.c[1][2], &t.c[2][0], &t.c[2][1], &t.c[2][2]) == 9) {
        model.push_back(t);
    }
    std::fclose(file);
    return model;
}

struct Cell {
    float u, v, w, h, advance;
};

std::map<char, Cell> readFont(const std::string& path) {
    std::map<char, Cell> font;
    FILE* file = std::fopen(path.c_str(), "r");
    if (!file) return font;
    char line[200];
    while (std::fgets(line, sizeof line, file)) {
        if (line[0] == '#') continue;
        char c;
        float x, y, w, h, a;
        if (std::sscanf(line, "%c %f %f %f %f %f", &c, &x, &y, &w, &h, &a) < 6) break;
        font[c == '_' ? ' ' : c] = {x / 128.0f, (128.0f - y - h + 0.5f) / 128.0f, w / 128.0f, h / 128.0f, a / w};
    }
    std::fclose(file);
    return font;
}

struct Textures {
    unsigned tile, panel, env, font;
};

void drawModel(const std::vector<Triangle>& model, const float* colour, float alpha, unsigned texture,
               bool shell) {
    const float ambient[] = {1, 1, 1, 1}, specular[] = {0.64f, 0.64f, 0.64f, 1};
    if (shell) {
        glTexGeni(GL_S, GL_TEXTURE_GEN_MODE, GL_SPHERE_MAP);
        glTexGeni(GL_T, GL_TEXTURE_GEN_MODE, GL_SPHERE_MAP);
        glEnable(GL_TEXTURE_GEN_S);
        glEnable(GL_TEXTURE_GEN_T);
        glDepthFunc(GL_LEQUAL);
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE);
    } else {
        glShadeModel(GL_FLAT);
        glEnable(GL_LIGHTING);
        glEnable(GL_NORMALIZE);
        glEnable(GL_LIGHT0);
        glColorMaterial(GL_FRONT_AND_BACK, GL_AMBIENT_AND_DIFFUSE);
        glEnable(GL_COLOR_MATERIAL);
        glDisable(GL_BLEND);
    }
    for (const Triangle& t : model) {
        glColor4f(colour[0], colour[1], colour[2], shell ? alpha : 1.0f);
        glMaterialfv(GL_FRONT, GL_AMBIENT, ambient);
        glMaterialfv(GL_FRONT, GL_DIFFUSE, ambient);
        glMaterialfv(GL_FRONT, GL_SPECULAR, specular);
        glMaterialf(GL_FRONT, GL_SHININESS, 64.0f);
        if (texture) {
            glEnable(GL_TEXTURE_2D);
            glBindTexture(GL_TEXTURE_2D, texture);
        } else {
            glDisable(GL_TEXTURE_2D);
        }
        float a[3], b[3];
        for (int k = 0; k < 3; ++k) {
            a[k] = t.c[1][k] - t.c[0][k];
            b[k] = t.c[2][k] - t.c[0][k];
        }
        glBegin(GL_TRIANGLES);
        glNormal3f(a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]);
        const float st[3][2] = {{0, 0}, {1, 0}, {1, 1}};
        for (int k = 0; k < 3; ++k) {
            glTexCoord2f(st[k][0], st[k][1]);
            if (shell) glNormal3fv(t.c[k]);
            glVertex3fv(t.c[k]);
        }
        glEnd();
    }
    if (shell) {
        glDisable(GL_TEXTURE_GEN_S);
        glDisable(GL_TEXTURE_GEN_T);
        glDisable(GL_BLEND);
    } else {
        glShadeModel(GL_SMOOTH);
    }
}

void drawLogo(const std::vector<Triangle>& logo, const std::vector<Triangle>& shell, const float* colour,
              unsigned texture, bool withShell, const float* position, float yaw, float pitch) {
    const float light[] = {-35, 35, 0, 0.00001f}, diffuse[] = {0.5f, 0.5f, 1, 1},
                ambient[] = {0.1f, 0.1f, 0.2f, 1}, specular[] = {1, 1, 1, 1};
    glPushMatrix();
    glTranslatef(0, 0, -30);
    glTranslatef(position[0], position[1], position[2]);
    glLightfv(GL_LIGHT0, GL_POSITION, light);
    glLightfv(GL_LIGHT0, GL_DIFFUSE, diffuse);
    glLightfv(GL_LIGHT0, GL_AMBIENT, ambient);
    glLightfv(GL_LIGHT0, GL_SPECULAR, specular);
    glRotatef(yaw, 0, 1, 0);
    glRotatef(pitch, 1, 0, 0);
    glScalef(7.5f, 7.5f, 7.5f);
    drawModel(logo, colour, 1.0f, texture, false);
    if (withShell) drawModel(shell, colour, colour[3], texture, true);
    glPopMatrix();
}

void cubeFaces(float s, GLenum mode) {
    const float v[6][4][3] = {{{-s, s, s}, {-s, -s, s}, {s, -s, s}, {s, s, s}},
                              {{s, s, -s}, {s, -s, -s}, {-s, -s, -s}, {-s, s, -s}},
                              {{-s, s, s}, {s, s, s}, {s, s, -s}, {-s, s, -s}},
                              {{-s, -s, -s}, {s, -s, -s}, {s, -s, s}, {-s, -s, s}},
                              {{-s, s, -s}, {-s, -s, -s}, {-s, -s, s}, {-s, s, s}},
                              {{s, s, s}, {s, -s, s}, {s, -s, -s}, {s, s, -s}}};
    const float st[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    for (const auto& face : v) {
        glBegin(mode);
        for (int k = 0; k < 4; ++k) {
            glTexCoord2fv(st[k]);
            glVertex3fv(face[k]);
        }
        glEnd();
    }
}

void drawCube(const float* colour, unsigned texture, unsigned env, float grow) {
    glEnable(GL_BLEND);
    glColor4fv(colour);
    if (texture) glEnable(GL_TEXTURE_2D); else glDisable(GL_TEXTURE_2D);
    glDisable(GL_LIGHTING);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glBindTexture(GL_TEXTURE_2D, texture);
    cubeFaces(1.0f, GL_QUADS);
    glEnable(GL_TEXTURE_2D);
    glTexGeni(GL_S, GL_TEXTURE_GEN_MODE, GL_SPHERE_MAP);
    glTexGeni(GL_T, GL_TEXTURE_GEN_MODE, GL_SPHERE_MAP);
    glEnable(GL_TEXTURE_GEN_S);
    glEnable(GL_TEXTURE_GEN_T);
    glDepthMask(GL_FALSE);
    glDepthFunc(GL_LEQUAL);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE);
    if (texture) glColor4f(1, 1, 1, 0.5f); else glColor4f(0, 0, 1, 0.5f);
    glBindTexture(GL_TEXTURE_2D, env);
    cubeFaces(1.0f + grow, GL_QUADS);
    glDisable(GL_TEXTURE_GEN_S);
    glDisable(GL_TEXTURE_GEN_T);
    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);
}

void drawGlyph(const Cell& g, unsigned font) {
    const float s = 0.8f;
    glFrontFace(GL_CW);
    glEnable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, font);
    glDisable(GL_LIGHTING);
    glEnable(GL_BLEND);
    glDisable(GL_DEPTH_TEST);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE);
    glColor4f(1, 1, 1, 1);
    glBegin(GL_QUADS);
    glTexCoord2f(g.u, g.v + g.h);
    glVertex3f(-s, s, 0);
    glTexCoord2f(g.u + g.w, g.v + g.h);
    glVertex3f(s, s, 0);
    glTexCoord2f(g.u + g.w, g.v);
    glVertex3f(s, -s, 0);
    glTexCoord2f(g.u, g.v);
    glVertex3f(-s, -s, 0);
    glEnd();
    glFrontFace(GL_CCW);
    glDisable(GL_BLEND);
    glEnable(GL_DEPTH_TEST);
}

// A stretch of the scroller line: letter cubes rolled by index like the show.
void drawLetters(const std::string& text, const std::map<char, Cell>& font, const Textures& tex, float x,
                 float y, float z, float roll) {
    const float letterColour[] = {0.8f, 0.8f, 0.8f, 1.0f};
    for (size_t j = 0; j < text.size(); ++j) {
        if (text[j] == ' ') continue;
        glPushMatrix();
        glTranslatef(x + 2.2f * static_cast<float>(j), y, z);
        glRotatef(static_cast<float>(j) * 20.0f + roll, 1, 0, 0);
        drawCube(letterColour, 0, tex.env, 0.1f);
        auto found = font.find(text[j]);
        for (int k = 0; k < 4 && found != font.end(); ++k) {
            glPushMatrix();
            glRotatef(static_cast<float>(k) * 90.0f, 1, 0, 0);
            glTranslatef(0, 0, 1.01f);
            drawGlyph(found->second, tex.font);
            glPopMatrix();
        }
        glPopMatrix();
    }
}

void beginFrame(float r, float g, float b) {
    glViewport(0, 0, WIDTH, HEIGHT);
    glClearColor(r, g, b, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glFrontFace(GL_CCW);
    glEnable(GL_LIGHTING);
    glNormal3f(0, 0, 1);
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
    glTranslatef(0, 0, -15);

    Textures tex{loadPreviewTexture(data + "tile.bmp"), loadPreviewTexture(data + "warppanel.bmp"),
                 loadPreviewTexture(data + "env.bmp"), loadPreviewTexture(data + "font.bmp")};
    const std::vector<Triangle> logo = readModel(data + "vyx.raw");
    const std::vector<Triangle> shell = readModel(data + "vyxfatten.raw");
    const std::map<char, Cell> font = readFont(data + "font.txt");
    const float cubeColour[] = {0.5f, 1.0f, 1.0f, 0.8f};
    bool ok = true;

    // The logo where the show creates it, with a stretch of the scroller.
    const float creation[] = {-6, -6, 0};
    beginFrame(0.05f, 0.05f, 0.12f);
    drawLogo(logo, shell, cubeColour, 0, false, creation, 25, -15);
    drawLetters("hello vyx!", font, tex, -10.0f, 0.0f, 0.0f, 0.0f);
    ok = save(out + "scene_logo.bmp") && ok;

    // Four styles of the logo, centred, each in a quarter of the picture.
    const float centre[] = {0, 0, 14};
    const float warm[] = {1.0f, 0.75f, 0.45f, 0.8f};
    beginFrame(0.05f, 0.05f, 0.12f);
    for (int q = 0; q < 4; ++q) {
        glViewport((q % 2) * WIDTH / 2, (1 - q / 2) * HEIGHT / 2, WIDTH / 2, HEIGHT / 2);
        const float* colour = q == 3 ? warm : cubeColour;
        drawLogo(logo, shell, colour, q % 2 ? tex.panel : 0, q >= 2, centre, 30.0f - 15.0f * q, -20.0f);
    }
    ok = save(out + "logo_styles.bmp") && ok;

    // The triangles themselves, to judge the tessellation.
    const float white[] = {1, 1, 1, 1};
    const float near[] = {-6, 0, 27};
    beginFrame(0, 0, 0);
    glPolygonMode(GL_FRONT_AND_BACK, GL_LINE);
    drawLogo(logo, shell, white, 0, false, near, 35, -10);
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    ok = save(out + "logo_mesh.bmp") && ok;

    // Cube rows in both textures with their shine, and letter cubes.
    beginFrame(0.1f, 0.04f, 0.12f);
    for (int row = 0; row < 2; ++row) {
        glPushMatrix();
        glTranslatef(-14.0f, -1.5f - 6.5f * row, -6.0f);
        for (int i = 0; i < 12; ++i) {
            glRotatef(4.0f, 0, 1, 0);
            glRotatef(12.0f + 6.0f * row, 1, 0, 0);
            glRotatef(2.0f, 0, 0, 1);
            drawCube(cubeColour, row ? tex.panel : tex.tile, tex.env, 0.15f);
            glTranslatef(2.0f, 0, 0);
        }
        glPopMatrix();
    }
    drawLetters("abcdefghi", font, tex, -9.0f, 5.5f, 0.0f, 10.0f);
    drawLetters("z019,.!'m", font, tex, -9.0f, 2.2f, -3.0f, -50.0f);
    ok = save(out + "cubes.bmp") && ok;
    return ok ? 0 : 1;
}
