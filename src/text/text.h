// Text: the bitmap font with its glyph table, glyph drawing, and the
// scroller of rotating letter cubes. Main thread only.
#pragma once

#include <cstdint>
#include <cstdio>
#include <map>

struct Glyph {
    float u = 0.0f; // left edge of the cell, texture units
    float v = 0.0f; // bottom edge of the cell, texture units
    float texWidth = 0.0f;
    float texHeight = 0.0f;
    float advanceRatio = 0.0f; // pen advance as a fraction of the quad's width
};

// The font picture is taken to be this many pixels square.
constexpr int FONT_TEXTURE_SIZE = 128;

struct Font {
    float scale = 1.0f;
    std::map<unsigned char, Glyph> glyphs;
    float red = 1.0f, green = 1.0f, blue = 1.0f;
    float slant = 0.0f;
    float highlight = 0.0f;
    int32_t textureSlot = 0;

    // Draws (or only measures) `text` from the pen position (x, y, z).
    void drawText(const char* text, float x, float y, float z, float size, float alpha,
                  bool measureOnly, float* widthOut, bool depthTest);
};

// Stretches `glyph`'s cell over the square of half-side s around (x, y), its
// top edge shifted right by h and its bottom edge left by h for the slant, as
// drawText draws each character. Emits only the texture coordinates and
// vertices: called between glBegin(GL_QUADS) and glEnd, so that many glyphs
// can make one draw.
void emitGlyphQuad(const Glyph& glyph, float x, float y, float s, float h);

// The show's font; filled by loadFont at start-up.
extern Font font;

// Reads font.txt into the glyph table (font texture slot 4). False after its
// messages on standard output: "\nERROR OPENING FONT DEF" when the file can't
// be opened or read (missing, not a regular file, a read error), "\nERROR
// PARSING FONT DEF" at a line it can't read, then "\nERROR initialising font.".
bool loadFont();

// The reading of loadFont on an open stream: every line into the glyph table.
// False after "\nERROR PARSING FONT DEF" or "\nERROR OPENING FONT DEF" (a read
// error); the glyphs before that stay.
bool readFontDefinition(std::FILE* file);

// RGBA colour of the letter cubes; re-rolled by the beat ticks.
extern float letterColour[4];

class StateVisitor;
// The text's values with their start values, for the show's reset and
// snapshot: the letter colour (the scroller is the driver's).
void visitTextState(StateVisitor& visitor);

struct Spinner {
    float angle = 0.0f;
    float speed = 0.0f;
    float limit = 0.0f;
    float kick = 0.0f;
    void step(float speedFactor);
};

struct Pulse {
    float value = 0.0f;
    float decay = 0.0f;
    float resetValue = 0.0f;
    void step(float speedFactor);
};

struct ScrollerCamera {
    float height = 0.0f;
    float depth = 0.0f;
    float yaw = 0.0f;
    float roll = 0.0f;
};

// Characters of the scroller's drawn window.
constexpr int SCROLL_WINDOW = 64;
// The scroller text: 682 characters, 49 leading and 30 trailing spaces.
extern const char SCROLL_TEXT[];

struct Scroller {
    const char* scrollText = SCROLL_TEXT;
    int32_t scrollIndex = 0;
    float scrollOffset = 0.0f;
    float letterPitch = 2.2f;
    Spinner pitchSpin{0.0f, 0.0f, 90.0f, 2.8f};
    Spinner flipSpin{0.0f, 0.0f, 90.0f, 11.2f};
    Spinner yawSpin{0.0f, 0.0f, 180.0f, 2.8f};
    Spinner rollSpin{0.0f, 0.0f, 360.0f, 5.6f};
    Pulse letterPulse{0.0f, 0.92f, 5.0f};
    ScrollerCamera scrollerCamera;
    bool letterWireframe = false;

    void step(float speedFactor);
    void draw();
};
// A scroller's values with those of a new scroller as their start values.
void visitScroller(StateVisitor& visitor, Scroller& scroller);
