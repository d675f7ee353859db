// The show's drawing of the logo, the textured cubes and the letter cubes,
// redone in OpenGL 1.1 for the preview renderer, plus readers of the model
// and font files.
#pragma once

#include <map>
#include <string>
#include <vector>

struct Triangle {
    float c[3][3];
};

// Nine numbers a triangle, as the show reads them; empty if unreadable.
std::vector<Triangle> readModel(const std::string& path);

// A glyph cell in texture coordinates and its advance as a share of the cell.
struct Cell {
    float u, v, w, h, advance;
};

std::map<char, Cell> readFont(const std::string& path);

struct Textures {
    unsigned tile, panel, env, font;
};

// The logo under the show's light at (0, 0, -30) + position, turned by yaw
// about y and pitch about x; with its additive sphere-mapped shell if asked.
void drawLogo(const std::vector<Triangle>& logo, const std::vector<Triangle>& shell, const float* colour,
              unsigned texture, bool withShell, const float* position, float yaw, float pitch);

// One cube of edge 2 with `texture` on its faces (0: untextured) and an
// env-mapped shell `grow` larger.
void drawCube(const float* colour, unsigned texture, unsigned env, float grow);

// A stretch of the scroller line: letter cubes rolled by index like the show.
void drawLetters(const std::string& text, const std::map<char, Cell>& font, const Textures& tex, float x,
                 float y, float z, float roll);
