// The overlay is drawn in the window's own pixels, each shape on whole
// pixels so that none thins away in a small window. The font has digits,
// small letters and a few signs; ':', '/' and '-' are drawn as small quads,
// as are the pause mark and the level's bar, and capitals as small letters.
// Each glyph stands in the middle of its own advance, as the font's cells
// hold it, so that the letters sit evenly whatever their widths.
#include "player/player_overlay.h"
#include "player/window_pixels.h"

#include "assets/assets.h"
#include "text/text.h"

#include <GL/gl.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <utility>
#include <vector>

namespace {

// Sizes in pixels of a picture of the show's own height, scaled with the picture.
constexpr float GLYPH_HALF = 13.0f; // half a glyph's square
constexpr float MARGIN = 24.0f;
constexpr float PADDING = 10.0f;
constexpr float LINE_GAP = 6.0f;       // between the message's line and the place's
constexpr float SIGN_ADVANCE = 10.0f;  // ':' and '-'
constexpr float SLASH_ADVANCE = 18.0f; // '/'
constexpr float MISSING_ADVANCE = 8.0f; // a sign the font lacks
constexpr float GAP = 14.0f;           // between the line's parts
constexpr float BAR_STEP = 7.0f;       // one tenth of the level's bar
constexpr float BACKDROP_ALPHA = 0.6f;

// One quad in window pixels, its corners counter-clockwise.
struct Quad {
    float x[4];
    float y[4];
};

// A line laid out: its white shapes, where each glyph stands, and its extent.
// Each kind is then drawn in one go, so that the overlay costs three draws
// (the backdrops, the shapes, the glyphs) rather than one a character.
struct Line {
    std::vector<Quad> shapes;
    std::vector<std::pair<const Glyph*, float>> glyphs; // the glyph, its centre's x
    float start = 0.0f;
    float end = 0.0f;
    float middle = 0.0f; // the text's middle line
};

struct Pen {
    float x = 0.0f;
    float y = 0.0f; // the text's middle line
    float scale = 1.0f;
};

// An upright rectangle, in units of a picture of the show's height from the
// pen, its edges on whole pixels and at least a pixel across.
void shape(Line& line, const Pen& pen, float x0, float y0, float x1, float y1) {
    const float s = pen.scale;
    const float left = std::round(pen.x + x0 * s);
    const float right = std::max(left + 1.0f, std::round(pen.x + x1 * s));
    const float bottom = std::round(pen.y + y0 * s);
    const float top = std::max(bottom + 1.0f, std::round(pen.y + y1 * s));
    line.shapes.push_back({{left, right, right, left}, {bottom, bottom, top, top}});
}

void write(Line& line, Pen& pen, const std::string& text) {
    const float s = pen.scale;
    for (char c : text) {
        if (c == ':') {
            shape(line, pen, 3.0f, -7.0f, 7.0f, -3.0f);
            shape(line, pen, 3.0f, 3.0f, 7.0f, 7.0f);
            pen.x += SIGN_ADVANCE * s;
        } else if (c == '-') {
            shape(line, pen, 2.0f, -1.5f, 8.0f, 1.5f);
            pen.x += SIGN_ADVANCE * s;
        } else if (c == '/') {
            const float left = std::round(pen.x + 5.0f * s);
            const float width = std::max(1.0f, std::round(3.0f * s));
            const float lean = std::round(7.0f * s);
            const float bottom = std::round(pen.y - 11.0f * s);
            const float top = std::round(pen.y + 11.0f * s);
            line.shapes.push_back({{left, left + width, left + width + lean, left + lean},
                                   {bottom, bottom, top, top}});
            pen.x += SLASH_ADVANCE * s;
        } else {
            const auto glyph = font.glyphs.find(
                static_cast<unsigned char>(std::tolower(static_cast<unsigned char>(c))));
            if (glyph == font.glyphs.end()) {
                pen.x += MISSING_ADVANCE * s;
                continue;
            }
            // The glyph's ink stands in the middle of its cell: the cell's
            // middle goes to the middle of the glyph's own advance.
            const float advance = 2.0f * GLYPH_HALF * s * glyph->second.advanceRatio;
            line.glyphs.emplace_back(&glyph->second, pen.x + advance / 2.0f);
            pen.x += advance;
        }
    }
}

Line place(const PlayerOverlay& overlay, Pen pen) {
    Line line;
    line.start = pen.x;
    line.middle = pen.y;
    if (overlay.paused) {
        shape(line, pen, 0.0f, -10.0f, 5.0f, 10.0f);
        shape(line, pen, 9.0f, -10.0f, 14.0f, 10.0f);
        pen.x += 24.0f * pen.scale;
    }
    write(line, pen, overlay.place);
    if (!overlay.chapter.empty()) {
        pen.x += GAP * pen.scale;
        write(line, pen, overlay.chapter);
    }
    if (overlay.showVolume) {
        pen.x += GAP * pen.scale;
        write(line, pen, overlay.muted ? "muted" : "volume " + std::to_string(overlay.volume));
        if (!overlay.muted) {
            pen.x += GAP * pen.scale;
            for (int tenth = 0; tenth < 10; ++tenth) {
                const bool lit = tenth * 10 < overlay.volume;
                if (lit) {
                    shape(line, pen, 0.0f, -8.0f, BAR_STEP - 2.0f, 8.0f);
                } else {
                    shape(line, pen, 0.0f, -1.0f, BAR_STEP - 2.0f, 1.0f);
                }
                pen.x += BAR_STEP * pen.scale;
            }
        }
    }
    line.end = pen.x;
    return line;
}

Line message(const std::string& text, Pen pen) {
    Line line;
    line.start = pen.x;
    line.middle = pen.y;
    write(line, pen, text);
    line.end = pen.x;
    return line;
}

void quad(float x0, float y0, float x1, float y1) {
    glVertex3f(x0, y0, 0.0f);
    glVertex3f(x1, y0, 0.0f);
    glVertex3f(x1, y1, 0.0f);
    glVertex3f(x0, y1, 0.0f);
}

} // namespace

void drawPlayerOverlay(const PlayerOverlay& overlay, const PixelRect& picture, int windowWidth,
                       int windowHeight) {
    Pen pen;
    pen.scale = std::max(float(picture.height) / float(SHOW_HEIGHT), OVERLAY_SMALLEST_SCALE);
    pen.x = float(picture.x) + (MARGIN + PADDING) * pen.scale;
    pen.y = float(picture.y) + (MARGIN + PADDING + GLYPH_HALF) * pen.scale;
    std::vector<Line> lines = {place(overlay, pen)};
    if (!overlay.message.empty()) {
        Pen above = pen;
        above.y += (2.0f * GLYPH_HALF + 2.0f * PADDING + LINE_GAP) * pen.scale;
        lines.push_back(message(overlay.message, above));
    }
    const float half = GLYPH_HALF * pen.scale;
    const float pad = PADDING * pen.scale;

    beginWindowPixels(windowWidth, windowHeight);
    // A dark backdrop, so that the lines read over any picture.
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glColor4f(0.0f, 0.0f, 0.0f, BACKDROP_ALPHA);
    glBegin(GL_QUADS);
    for (const Line& line : lines) {
        quad(line.start - pad, line.middle - half - pad, line.end + pad, line.middle + half + pad);
    }
    glEnd();

    glDisable(GL_BLEND);
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    glBegin(GL_QUADS);
    for (const Line& line : lines) {
        for (const Quad& shape : line.shapes) {
            for (int corner = 0; corner < 4; ++corner) {
                glVertex3f(shape.x[corner], shape.y[corner], 0.0f);
            }
        }
    }
    glEnd();

    // The glyphs white and added, as the scroller's are.
    glEnable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, textureTable.names[font.textureSlot]);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE);
    glBegin(GL_QUADS);
    for (const Line& line : lines) {
        for (const auto& [glyph, x] : line.glyphs) {
            emitGlyphQuad(*glyph, x, line.middle, half, 0.0f);
        }
    }
    glEnd();
    endWindowPixels();
}
