// The preview's copies of the show's drawing routines: same calls, same
// order, same blending, so the stills show the content as the show will.
#include "preview_draw.h"

#include <GL/gl.h>

#include <cstdio>

namespace {

// Reads models and glyph cells from text files and draws them with fixed-function OpenGL. drawLogo
// places the light and passes triangles to drawModel, once solid and optionally again as a glowing
// shell; drawLetters builds each letter from drawCube and up to four drawGlyph quads. They all
// share GL's global state, so the order of passes matters: the shell pass relies on the lighting
// and normalizing that the solid pass switched on. Face culling is left to the caller, and
// drawGlyph depends on it.
void drawModel(const std::vector<Triangle>& model, const float* colour, float alpha, unsigned texture,
               bool shell) {
    const float ambient[] = {1.0f, 1.0f, 1.0f, 1.0f}, specular[] = {0.64f, 0.64f, 0.64f, 1.0f};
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
        // The tracked properties are chosen before tracking is enabled, so the current colour
        // never lands in the wrong one. From then on glColor4f drives ambient and diffuse, and
        // glMaterialfv settles only the untracked specular.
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
        // The cross product of two edges gives the face normal, pointing to the side from which
        // the corners run counter-clockwise. Its length is twice the triangle's area and drawLogo
        // scales by 7.5, so lighting needs GL_NORMALIZE to bring it back to unit length.
        glNormal3f(a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]);
        const float st[3][2] = {{0.0f, 0.0f}, {1.0f, 0.0f}, {1.0f, 1.0f}};
        for (int k = 0; k < 3; ++k) {
            glTexCoord2f(st[k][0], st[k][1]);
            // Each shell corner uses its own position as the normal, replacing the face normal, so
            // the sphere map flows smoothly across triangles instead of jumping at their edges.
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


void cubeFaces(float s, GLenum mode) {
    // Corners run counter-clockwise seen from outside, which back-face culling needs to keep the
    // outer sides. No normal is sent, so the sphere map in drawCube works with whichever normal is
    // current.
    const float v[6][4][3] = {{{-s, s, s}, {-s, -s, s}, {s, -s, s}, {s, s, s}},
                              {{s, s, -s}, {s, -s, -s}, {-s, -s, -s}, {-s, s, -s}},
                              {{-s, s, s}, {s, s, s}, {s, s, -s}, {-s, s, -s}},
                              {{-s, -s, -s}, {s, -s, -s}, {s, -s, s}, {-s, -s, s}},
                              {{-s, s, -s}, {-s, -s, -s}, {-s, -s, s}, {-s, s, s}},
                              {{s, s, s}, {s, -s, s}, {s, -s, -s}, {s, s, -s}}};
    const float st[4][2] = {{0.0f, 0.0f}, {1.0f, 0.0f}, {1.0f, 1.0f}, {0.0f, 1.0f}};
    for (const auto& face : v) {
        glBegin(mode);
        for (int k = 0; k < 4; ++k) {
            glTexCoord2fv(st[k]);
            glVertex3fv(face[k]);
        }
        glEnd();
    }
}


void drawGlyph(const Cell& g, unsigned font) {
    const float s = 0.8f;
    // The quad's corners run clockwise seen from +z, so the front-face rule is flipped for it and
    // set back afterwards for the cubes.
    glFrontFace(GL_CW);
    glEnable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, font);
    glDisable(GL_LIGHTING);
    glEnable(GL_BLEND);
    // Without the depth test, culling alone hides the glyphs on faces turned away from the viewer.
    glDisable(GL_DEPTH_TEST);
    // Colours are added to the picture, so black texels leave the cube behind them unchanged.
    glBlendFunc(GL_SRC_ALPHA, GL_ONE);
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    glBegin(GL_QUADS);
    glTexCoord2f(g.u, g.v + g.h);
    glVertex3f(-s, s, 0.0f);
    glTexCoord2f(g.u + g.w, g.v + g.h);
    glVertex3f(s, s, 0.0f);
    glTexCoord2f(g.u + g.w, g.v);
    glVertex3f(s, -s, 0.0f);
    glTexCoord2f(g.u, g.v);
    glVertex3f(-s, -s, 0.0f);
    glEnd();
    glFrontFace(GL_CCW);
    glDisable(GL_BLEND);
    glEnable(GL_DEPTH_TEST);
}

}  // namespace

std::vector<Triangle> readModel(const std::string& path) {
    std::vector<Triangle> model;
    FILE* file = std::fopen(path.c_str(), "r");
    if (!file) return model;
    Triangle t;
    // Reading stops at the first triangle without nine readable numbers; those before it are kept
    // and a partial last one is dropped.
    while (std::fscanf(file, "%f %f %f %f %f %f %f %f %f", &t.c[0][0], &t.c[0][1], &t.c[0][2], &t.c[1][0],
                       &t.c[1][1], &t.c[1][2], &t.c[2][0], &t.c[2][1], &t.c[2][2]) == 9) {
        model.push_back(t);
    }
    std::fclose(file);
    return model;
}

std::map<char, Cell> readFont(const std::string& path) {
    std::map<char, Cell> font;
    FILE* file = std::fopen(path.c_str(), "r");
    if (!file) return font;
    char line[200];
    while (std::fgets(line, sizeof line, file)) {
        if (line[0] == '#') continue;
        char c;
        float x, y, w, h, a;
        // A line with fewer than six fields, even a blank one, ends the table; glyphs read so far
        // stay.
        if (std::sscanf(line, "%c %f %f %f %f %f", &c, &x, &y, &w, &h, &a) < 6) break;
        // An underscore stands for the space, which couldn't be seen in the file. Rows count from
        // the top but v runs from the bottom, so y = 10 and h = 20 give v = (128 - 10 - 20 + 0.5)
        // / 128, about 0.77, half a texel above the cell's lower edge.
        font[c == '_' ? ' ' : c] = {x / 128.0f, (128.0f - y - h + 0.5f) / 128.0f, w / 128.0f, h / 128.0f, a / w};
    }
    std::fclose(file);
    return font;
}

void drawLogo(const std::vector<Triangle>& logo, const std::vector<Triangle>& shell, const float* colour,
              unsigned texture, bool withShell, const float* position, float yaw, float pitch) {
    const float light[] = {-35.0f, 35.0f, 0.0f, 0.00001f}, diffuse[] = {0.5f, 0.5f, 1.0f, 1.0f},
                ambient[] = {0.1f, 0.1f, 0.2f, 1.0f}, specular[] = {1.0f, 1.0f, 1.0f, 1.0f};
    glPushMatrix();
    glTranslatef(0.0f, 0.0f, -30.0f);
    glTranslatef(position[0], position[1], position[2]);
    // GL transforms the light by the matrix current at this call. Setting it before the rotations
    // keeps the light still while the logo turns. The tiny w puts it 35 / 0.00001 = 3,500,000
    // units away along x and y, so its rays are almost parallel.
    glLightfv(GL_LIGHT0, GL_POSITION, light);
    glLightfv(GL_LIGHT0, GL_DIFFUSE, diffuse);
    glLightfv(GL_LIGHT0, GL_AMBIENT, ambient);
    glLightfv(GL_LIGHT0, GL_SPECULAR, specular);
    glRotatef(yaw, 0.0f, 1.0f, 0.0f);
    glRotatef(pitch, 1.0f, 0.0f, 0.0f);
    glScalef(7.5f, 7.5f, 7.5f);
    drawModel(logo, colour, 1.0f, texture, false);
    if (withShell) drawModel(shell, colour, colour[3], texture, true);
    glPopMatrix();
}

void drawCube(const float* colour, unsigned texture, unsigned env, float grow) {
    glEnable(GL_BLEND);
    glColor4fv(colour);
    if (texture) glEnable(GL_TEXTURE_2D); else glDisable(GL_TEXTURE_2D);
    glDisable(GL_LIGHTING);
    // The first pass blends by the colour's alpha: at 0.8 a face keeps a fifth of what lies behind
    // it.
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glBindTexture(GL_TEXTURE_2D, texture);
    cubeFaces(1.0f, GL_QUADS);
    glEnable(GL_TEXTURE_2D);
    glTexGeni(GL_S, GL_TEXTURE_GEN_MODE, GL_SPHERE_MAP);
    glTexGeni(GL_T, GL_TEXTURE_GEN_MODE, GL_SPHERE_MAP);
    glEnable(GL_TEXTURE_GEN_S);
    glEnable(GL_TEXTURE_GEN_T);
    // The larger shell must not write depth, or it would hide things drawn later that lie just
    // behind its surface.
    glDepthMask(GL_FALSE);
    glDepthFunc(GL_LEQUAL);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE);
    // Half alpha with additive blending adds half of the environment map; an untextured cube takes
    // only its blue part.
    if (texture) glColor4f(1.0f, 1.0f, 1.0f, 0.5f); else glColor4f(0.0f, 0.0f, 1.0f, 0.5f);
    glBindTexture(GL_TEXTURE_2D, env);
    cubeFaces(1.0f + grow, GL_QUADS);
    glDisable(GL_TEXTURE_GEN_S);
    glDisable(GL_TEXTURE_GEN_T);
    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);
}

// A stretch of the scroller line: letter cubes rolled by index like the show.
void drawLetters(const std::string& text, const std::map<char, Cell>& font, const Textures& tex, float x,
                 float y, float z, float roll) {
    const float letterColour[] = {0.8f, 0.8f, 0.8f, 1.0f};
    for (size_t j = 0; j < text.size(); ++j) {
        // A skipped space still uses up its index, so it leaves a gap of 2.2 units and the next
        // letter's roll moves on by 20 degrees.
        if (text[j] == ' ') continue;
        glPushMatrix();
        glTranslatef(x + 2.2f * static_cast<float>(j), y, z);
        glRotatef(static_cast<float>(j) * 20.0f + roll, 1.0f, 0.0f, 0.0f);
        drawCube(letterColour, 0, tex.env, 0.1f);
        auto found = font.find(text[j]);
        // Quarter turns about x put the glyph on the four faces around that axis, leaving the two
        // end faces bare. A character missing from the font gets a plain cube.
        for (int k = 0; k < 4 && found != font.end(); ++k) {
            glPushMatrix();
            glRotatef(static_cast<float>(k) * 90.0f, 1.0f, 0.0f, 0.0f);
            // The cube's faces lie at distance 1, so the glyph sits just outside them.
            glTranslatef(0.0f, 0.0f, 1.01f);
            drawGlyph(found->second, tex.font);
            glPopMatrix();
        }
        glPopMatrix();
    }
}
