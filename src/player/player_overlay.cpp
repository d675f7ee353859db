// The overlay is drawn in the window's own pixels. The font has digits and
// small letters but no ':' or '/', which are drawn as small quads, as are the
// pause mark and the level's bar.
#include "player/player_overlay.h"
#include "player/window_pixels.h"

#include "assets/assets.h"
#include "text/text.h"

#include <GL/gl.h>

#include <string>
#include <utility>
#include <vector>

namespace {

// Sizes in pixels of a picture of the show's own height, scaled with the picture.
constexpr float GLYPH_HALF = 13.0f; // half a glyph's square
constexpr float MARGIN = 24.0f;
constexpr float PADDING = 10.0f;
constexpr float SEPARATOR_ADVANCE = 12.0f;
constexpr float BAR_STEP = 7.0f; // one tenth of the level's bar
constexpr float BACKDROP_ALPHA = 0.6f;

// One quad of the line in window pixels, its corners counter-clockwise.
struct Quad {
    float x[4];
    float y[4];
};

// The line laid out: its white shapes, where each glyph stands, and where the
// pen ends. Each kind is then drawn in one go, so that the overlay costs three
// draws (the backdrop, the shapes, the glyphs) rather than one a character.
struct Line {
    std::vector<Quad> shapes;
    std::vector<std::pair<const Glyph*, float>> glyphs; // the glyph, its centre's x
    float end = 0.0f;
};

struct Pen {
    float x = 0.0f;
    float y = 0.0f; // the text's middle line
    float scale = 1.0f;
};

// An upright rectangle of a 768-pixel picture's units from the pen.
void shape(Line& line, const Pen& pen, float x0, float y0, float x1, float y1) {
    const float s = pen.scale;
    const float left = pen.x + x0 * s, right = pen.x + x1 * s;
    const float bottom = pen.y + y0 * s, top = pen.y + y1 * s;
    line.shapes.push_back({{left, right, right, left}, {bottom, bottom, top, top}});
}

void write(Line& line, Pen& pen, const std::string& text) {
    for (char c : text) {
        const float s = pen.scale;
        if (c == ':') {
            shape(line, pen, 2.0f, -7.0f, 6.0f, -3.0f);
            shape(line, pen, 2.0f, 3.0f, 6.0f, 7.0f);
            pen.x += 0.7f * SEPARATOR_ADVANCE * s;
        } else if (c == '/') {
            line.shapes.push_back({{pen.x + 4.0f * s, pen.x + 7.0f * s, pen.x + 14.0f * s,
                                    pen.x + 11.0f * s},
                                   {pen.y - 11.0f * s, pen.y - 11.0f * s, pen.y + 11.0f * s,
                                    pen.y + 11.0f * s}});
            pen.x += 1.5f * SEPARATOR_ADVANCE * s;
        } else {
            const auto glyph = font.glyphs.find(static_cast<unsigned char>(c));
            if (glyph == font.glyphs.end()) {
                continue;
            }
            // The glyph's square is centred on the pen.
            const float half = GLYPH_HALF * s;
            line.glyphs.emplace_back(&glyph->second, pen.x + half);
            pen.x += 2.0f * half * glyph->second.advanceRatio;
        }
    }
}

Line layOut(const PlayerOverlay& overlay, Pen pen) {
    Line line;
    if (overlay.paused) {
        shape(line, pen, 0.0f, -10.0f, 5.0f, 10.0f);
        shape(line, pen, 9.0f, -10.0f, 14.0f, 10.0f);
        pen.x += 24.0f * pen.scale;
    }
    write(line, pen, formatShowTime(overlay.seconds, 0));
    if (overlay.lengthSeconds > 0.0) {
        write(line, pen, " / " + formatShowTime(overlay.lengthSeconds, 0));
    }
    if (overlay.showVolume) {
        pen.x += SEPARATOR_ADVANCE * pen.scale;
        write(line, pen, overlay.muted ? "muted" : "volume " + std::to_string(overlay.volume));
        if (!overlay.muted) {
            pen.x += SEPARATOR_ADVANCE * pen.scale;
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
    pen.scale = float(picture.height) / float(SHOW_HEIGHT);
    pen.x = float(picture.x) + (MARGIN + PADDING) * pen.scale;
    pen.y = float(picture.y) + (MARGIN + PADDING + GLYPH_HALF) * pen.scale;
    const Line line = layOut(overlay, pen);
    const float half = GLYPH_HALF * pen.scale;
    const float pad = PADDING * pen.scale;

    beginWindowPixels(windowWidth, windowHeight);
    // A dark backdrop, so that the line reads over any picture.
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glColor4f(0.0f, 0.0f, 0.0f, BACKDROP_ALPHA);
    glBegin(GL_QUADS);
    quad(pen.x - pad, pen.y - half - pad, line.end + pad, pen.y + half + pad);
    glEnd();

    glDisable(GL_BLEND);
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    glBegin(GL_QUADS);
    for (const Quad& shape : line.shapes) {
        for (int corner = 0; corner < 4; ++corner) {
            glVertex3f(shape.x[corner], shape.y[corner], 0.0f);
        }
    }
    glEnd();

    // The glyphs white and added, as the scroller's are.
    glEnable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, textureTable.names[font.textureSlot]);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE);
    glBegin(GL_QUADS);
    for (const auto& [glyph, x] : line.glyphs) {
        emitGlyphQuad(*glyph, x, pen.y, half, 0.0f);
    }
    glEnd();
    endWindowPixels();
}
