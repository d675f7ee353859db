// The overlay is drawn in the window's own pixels. The font has digits and
// small letters but no ':' or '/', which are drawn as small quads, as are the
// pause mark and the level's bar.
#include "driver/player_overlay.h"

#include "text/text.h"

#include <GL/gl.h>

#include <string>

namespace {

// Sizes in pixels of a 768-pixel-high picture, scaled with the picture.
constexpr float GLYPH_HALF = 13.0f; // half a glyph's square
constexpr float MARGIN = 24.0f;
constexpr float PADDING = 10.0f;
constexpr float SEPARATOR_ADVANCE = 12.0f;
constexpr float BAR_STEP = 7.0f; // one tenth of the level's bar
constexpr float BACKDROP_ALPHA = 0.6f;

struct Pen {
    float x = 0.0f;
    float y = 0.0f; // the text's middle line
    float scale = 1.0f;
    bool draw = true; // false: only measure
};

void quad(float x0, float y0, float x1, float y1) {
    glBegin(GL_QUADS);
    glVertex3f(x0, y0, 0.0f);
    glVertex3f(x1, y0, 0.0f);
    glVertex3f(x1, y1, 0.0f);
    glVertex3f(x0, y1, 0.0f);
    glEnd();
}

// A plain white shape, untextured, between the font's glyphs.
void shape(const Pen& pen, float x0, float y0, float x1, float y1) {
    if (!pen.draw) {
        return;
    }
    glDisable(GL_TEXTURE_2D);
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    const float s = pen.scale;
    quad(pen.x + x0 * s, pen.y + y0 * s, pen.x + x1 * s, pen.y + y1 * s);
}

void write(Pen& pen, const std::string& text) {
    for (char c : text) {
        const float s = pen.scale;
        if (c == ':') {
            shape(pen, 2.0f, -7.0f, 6.0f, -3.0f);
            shape(pen, 2.0f, 3.0f, 6.0f, 7.0f);
            pen.x += 0.7f * SEPARATOR_ADVANCE * s;
        } else if (c == '/') {
            if (pen.draw) {
                glDisable(GL_TEXTURE_2D);
                glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
                glBegin(GL_QUADS);
                glVertex3f(pen.x + 4.0f * s, pen.y - 11.0f * s, 0.0f);
                glVertex3f(pen.x + 7.0f * s, pen.y - 11.0f * s, 0.0f);
                glVertex3f(pen.x + 14.0f * s, pen.y + 11.0f * s, 0.0f);
                glVertex3f(pen.x + 11.0f * s, pen.y + 11.0f * s, 0.0f);
                glEnd();
            }
            pen.x += 1.5f * SEPARATOR_ADVANCE * s;
        } else {
            const auto glyph = font.glyphs.find(static_cast<unsigned char>(c));
            if (glyph == font.glyphs.end()) {
                continue;
            }
            const float half = GLYPH_HALF * s;
            const char one[2] = {c, '\0'};
            if (pen.draw) {
                // The glyph's square is centred on the pen.
                font.drawText(one, pen.x + half, pen.y, 0.0f, half / font.scale, 1.0f, false,
                              nullptr, false);
            }
            pen.x += 2.0f * half * glyph->second.advanceRatio;
        }
    }
}

// The whole line, drawn or only measured; returns where the pen ends.
float writeLine(const PlayerOverlay& overlay, Pen pen) {
    if (overlay.paused) {
        shape(pen, 0.0f, -10.0f, 5.0f, 10.0f);
        shape(pen, 9.0f, -10.0f, 14.0f, 10.0f);
        pen.x += 24.0f * pen.scale;
    }
    write(pen, formatShowTime(overlay.seconds, 0));
    if (overlay.lengthSeconds > 0.0) {
        write(pen, " / " + formatShowTime(overlay.lengthSeconds, 0));
    }
    if (overlay.showVolume) {
        pen.x += SEPARATOR_ADVANCE * pen.scale;
        write(pen, overlay.muted ? "muted" : "volume " + std::to_string(overlay.volume));
        if (!overlay.muted) {
            pen.x += SEPARATOR_ADVANCE * pen.scale;
            for (int tenth = 0; tenth < 10; ++tenth) {
                const bool lit = tenth * 10 < overlay.volume;
                if (lit) {
                    shape(pen, 0.0f, -8.0f, BAR_STEP - 2.0f, 8.0f);
                } else {
                    shape(pen, 0.0f, -1.0f, BAR_STEP - 2.0f, 1.0f);
                }
                pen.x += BAR_STEP * pen.scale;
            }
        }
    }
    return pen.x;
}

} // namespace

void drawPlayerOverlay(const PlayerOverlay& overlay, const PixelRect& picture, int windowWidth,
                       int windowHeight) {
    // The font's colours are the scroller's to set; they are put back.
    const float colours[5] = {font.red, font.green, font.blue, font.slant, font.highlight};
    font.red = font.green = font.blue = 1.0f;
    font.slant = 0.0f;
    font.highlight = 0.0f;

    beginWindowPixels(windowWidth, windowHeight);

    Pen pen;
    pen.scale = float(picture.height) / 768.0f;
    pen.x = float(picture.x) + (MARGIN + PADDING) * pen.scale;
    pen.y = float(picture.y) + (MARGIN + PADDING + GLYPH_HALF) * pen.scale;
    pen.draw = false;
    const float end = writeLine(overlay, pen);
    // A dark backdrop, so that the line reads over any picture.
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDisable(GL_TEXTURE_2D);
    glColor4f(0.0f, 0.0f, 0.0f, BACKDROP_ALPHA);
    const float pad = PADDING * pen.scale;
    quad(pen.x - pad, pen.y - GLYPH_HALF * pen.scale - pad, end + pad,
         pen.y + GLYPH_HALF * pen.scale + pad);
    pen.draw = true;
    writeLine(overlay, pen);

    endWindowPixels();
    font.red = colours[0];
    font.green = colours[1];
    font.blue = colours[2];
    font.slant = colours[3];
    font.highlight = colours[4];
}
