// Glyph rendering for the scroller font. Every cell is stretched to a square
// on the letter cubes, so glyphs are rendered narrower by the cell's aspect
// and come out in their true proportions there. All glyphs share one size
// and one baseline, chosen as large as the cells allow.
#include "font_atlas.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

const char FONT_CHARACTERS[] = "abcdefghijklmnopqrstuvwxyz0123456789,.!' ";

namespace {

constexpr int COLUMNS = 7;
constexpr int CELL_W = 18;
constexpr int CELL_H = 21;
constexpr int ORIGIN = 1;  // a black border, so filtering never wraps in light
constexpr int MARGIN = 1;  // kept clear inside every cell for the same reason

struct RenderedGlyph {
    int width = 0, rows = 0, top = 0;  // top: rows above the baseline
    float advance = 0.0f;              // pixels
    std::vector<unsigned char> coverage;
};

bool renderAll(FT_Face face, float pixelHeight, std::vector<RenderedGlyph>& out) {
    FT_F26Dot6 h = static_cast<FT_F26Dot6>(std::lround(pixelHeight * 64.0f));
    FT_F26Dot6 w = static_cast<FT_F26Dot6>(std::lround(pixelHeight * 64.0f * CELL_W / CELL_H));
    if (FT_Set_Char_Size(face, w, h, 72, 72) != 0) return false;
    out.clear();
    for (const char* c = FONT_CHARACTERS; *c; ++c) {
        FT_UInt index = FT_Get_Char_Index(face, static_cast<unsigned char>(*c));
        if (index == 0 && *c != ' ') {
            std::fprintf(stderr, "font has no glyph for '%c'\n", *c);
            return false;
        }
        if (FT_Load_Glyph(face, index, FT_LOAD_TARGET_LIGHT) != 0 ||
            FT_Render_Glyph(face->glyph, FT_RENDER_MODE_NORMAL) != 0) {
            return false;
        }
        const FT_Bitmap& bitmap = face->glyph->bitmap;
        RenderedGlyph g;
        g.width = static_cast<int>(bitmap.width);
        g.rows = static_cast<int>(bitmap.rows);
        g.top = face->glyph->bitmap_top;
        // The unhinted advance keeps its fraction, which the pen can use.
        g.advance = static_cast<float>(face->glyph->linearHoriAdvance) / 65536.0f;
        for (int y = 0; y < g.rows; ++y) {
            const unsigned char* row = bitmap.buffer + y * bitmap.pitch;
            g.coverage.insert(g.coverage.end(), row, row + g.width);
        }
        out.push_back(std::move(g));
    }
    return true;
}

// Rows above and below the shared baseline that the glyphs need.
void extents(const std::vector<RenderedGlyph>& glyphs, int& ascent, int& descent, int& widest) {
    ascent = descent = widest = 0;
    for (const RenderedGlyph& g : glyphs) {
        if (g.rows == 0) continue;
        ascent = std::max(ascent, g.top);
        descent = std::max(descent, g.rows - g.top);
        widest = std::max(widest, g.width);
    }
}

}  // namespace

bool buildFontAtlas(const std::string& fontPath, FontAtlas& atlas) {
    FT_Library library;
    if (FT_Init_FreeType(&library) != 0) {
        std::fprintf(stderr, "FreeType failed to start\n");
        return false;
    }
    FT_Face face;
    if (FT_New_Face(library, fontPath.c_str(), 0, &face) != 0) {
        std::fprintf(stderr, "can't open font %s\n", fontPath.c_str());
        FT_Done_FreeType(library);
        return false;
    }

    // The largest size, in quarter pixels, at which every glyph fits its cell.
    std::vector<RenderedGlyph> glyphs;
    bool ok = false;
    int ascent = 0, descent = 0, widest = 0;
    for (float size = 40.0f; size >= 6.0f; size -= 0.25f) {
        if (!renderAll(face, size, glyphs)) break;
        extents(glyphs, ascent, descent, widest);
        if (ascent + descent <= CELL_H - 2 * MARGIN && widest <= CELL_W - 2 * MARGIN) {
            ok = true;
            break;
        }
    }
    FT_Done_Face(face);
    FT_Done_FreeType(library);
    if (!ok) {
        std::fprintf(stderr, "no glyph size fits the font cells\n");
        return false;
    }

    const int baseline = MARGIN + (CELL_H - 2 * MARGIN - ascent - descent) / 2 + ascent;
    std::fill(atlas.picture.pixels.begin(), atlas.picture.pixels.end(), Rgb{});
    atlas.definition =
        "# Scroller font: DejaVu Sans Bold, white on black.\n"
        "# char x y w h advance (pixels; cells from the top left; _ is the space)\n";
    for (size_t i = 0; i < glyphs.size(); ++i) {
        const RenderedGlyph& g = glyphs[i];
        const int cellX = ORIGIN + static_cast<int>(i % COLUMNS) * CELL_W;
        const int cellY = ORIGIN + static_cast<int>(i / COLUMNS) * CELL_H;
        // Centred on its ink: each glyph sits alone on a cube face.
        const int left = cellX + (CELL_W - g.width) / 2;
        const int top = cellY + baseline - g.top;
        for (int y = 0; y < g.rows; ++y) {
            for (int x = 0; x < g.width; ++x) {
                float c = g.coverage[static_cast<size_t>(y) * g.width + x] / 255.0f;
                atlas.picture.at(left + x, top + y) = Rgb{c, c, c};
            }
        }
        char c = FONT_CHARACTERS[i] == ' ' ? '_' : FONT_CHARACTERS[i];
        char line[64];
        std::snprintf(line, sizeof line, "%c %d %d %d %d %.2f\n", c, cellX, cellY, CELL_W, CELL_H,
                      g.advance);
        atlas.definition += line;
    }
    return true;
}
