// Drawing (or only measuring) a string with the bitmap font: one additively
// blended square per character, with an optional translucent bar.
#include "assets/assets.h"
#include "text/text.h"

#include <GL/gl.h>

// The corners go clockwise as seen from +z.
void emitGlyphQuad(const Glyph& glyph, float x, float y, float s, float h) {
    glTexCoord2f(glyph.u, glyph.v + glyph.texHeight);
    glVertex3f(x + h - s, y + s, 0.0f);
    glTexCoord2f(glyph.u + glyph.texWidth, glyph.v + glyph.texHeight);
    glVertex3f(x + h + s, y + s, 0.0f);
    glTexCoord2f(glyph.u + glyph.texWidth, glyph.v);
    glVertex3f(x + s - h, y - s, 0.0f);
    glTexCoord2f(glyph.u, glyph.v);
    glVertex3f(x - s - h, y - s, 0.0f);
}

namespace {

// How far the bar sits off the glyphs' plane, towards +z.
constexpr float HIGHLIGHT_LIFT = 0.02f;
// The reported width is the pen's travel less this many half squares.
constexpr float WIDTH_TRIM = 2.5f;

void drawGlyphQuad(const Glyph& glyph, float s, float h) {
    glBegin(GL_QUADS);
    emitGlyphQuad(glyph, 0.0f, 0.0f, s, h);
    glEnd();
}

void drawHighlightBar(float x, float y, float z, float s, float h, float width, float alpha) {
    glPushMatrix();
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE);
    glColor4f(0.6f, 0.6f, 1.0f, alpha * 0.5f);
    glTranslatef(x, y, z + HIGHLIGHT_LIFT);
    glDisable(GL_TEXTURE_2D);
    glBegin(GL_QUADS);
    glVertex3f(h - s, s, 0.0f);
    glVertex3f(h - s + width, s, 0.0f);
    glVertex3f(width - h - s, -s, 0.0f);
    glVertex3f(-s - h, -s, 0.0f);
    glEnd();
    glEnable(GL_TEXTURE_2D);
    glDisable(GL_BLEND);
    glPopMatrix();
}

} // namespace

void Font::drawText(const char* text, float x, float y, float z, float size, float alpha,
                    bool measureOnly, float* widthOut, bool depthTest) {
    // The quads are wound clockwise; the pen's walk is undone by the pop.
    glFrontFace(GL_CW);
    glPushMatrix();
    if (!measureOnly) {
        glEnable(GL_CULL_FACE);
        glTranslatef(x, y, z);
        glEnable(GL_TEXTURE_2D);
        glBindTexture(GL_TEXTURE_2D, textureTable.names[textureSlot]);
        glDisable(GL_LIGHTING);
        glEnable(GL_BLEND);
        if (depthTest) {
            glEnable(GL_DEPTH_TEST);
        } else {
            glDisable(GL_DEPTH_TEST);
        }
        glBlendFunc(GL_SRC_ALPHA, GL_ONE);
    }
    const float s = size * scale;
    const float h = slant / 2.0f;
    float width = 0.0f;
    for (const char* cursor = text; *cursor != '\0'; ++cursor) {
        const auto found = glyphs.find(static_cast<unsigned char>(*cursor));
        if (found == glyphs.end()) {
            continue;
        }
        if (!measureOnly) {
            glColor4f(red, green, blue, alpha);
            drawGlyphQuad(found->second, s, h);
        }
        const float advance = 2.0f * s * found->second.advanceRatio;
        glTranslatef(advance, 0.0f, 0.0f);
        width += advance;
    }
    glPopMatrix();
    glFrontFace(GL_CCW);

    if (widthOut != nullptr) {
        *widthOut = width - WIDTH_TRIM * s;
    }
    if (measureOnly) {
        return;
    }
    if (highlight > 0.0f) {
        drawHighlightBar(x, y, z, s, h, width, alpha);
    }
    glDisable(GL_BLEND);
    glEnable(GL_CULL_FACE);
    glEnable(GL_DEPTH_TEST);
}
