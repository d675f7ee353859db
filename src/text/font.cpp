// The show's font and the reader of font.txt, its glyph table. Nothing here
// touches OpenGL, so the fuzz target links this file (and the data file
// opener) on its own.
#include "text/text.h"

#include "platform/platform.h"

#include <cstdio>

Font font;

namespace {

constexpr const char* FONT_FILE = "font.txt";
constexpr int32_t FONT_TEXTURE_SLOT = 4;
// fgets keeps at most 199 characters of a line; the rest of a longer line
// comes back as a line of its own.
constexpr int LINE_BUFFER_SIZE = 200;

// Cells are given in pixels from the top left of the picture; texture
// coordinates run from its bottom left.
Glyph glyphFromCell(float x, float y, float w, float h, float advance) {
    const float size = float(FONT_TEXTURE_SIZE);
    Glyph glyph;
    glyph.u = x / size;
    glyph.v = (size - y - h + 0.5f) / size;
    glyph.texWidth = w / size;
    glyph.texHeight = h / size;
    // A cell without width has nothing to be a fraction of; it moves the pen
    // by nothing rather than by an infinity (or a NaN) that would carry into
    // every later glyph of the string.
    glyph.advanceRatio = w == 0.0f ? 0.0f : advance / w;
    return glyph;
}

} // namespace

bool readFontDefinition(std::FILE* file) {
    char line[LINE_BUFFER_SIZE];
    while (std::fgets(line, sizeof line, file) != nullptr) {
        if (line[0] == '#') {
            continue;
        }
        char character = 0;
        float x = 0.0f, y = 0.0f, w = 0.0f, h = 0.0f, advance = 0.0f;
        if (std::sscanf(line, "%c %f %f %f %f %f", &character, &x, &y, &w, &h, &advance) < 6) {
            std::printf("\nERROR PARSING FONT DEF");
            return false;
        }
        // A space would be lost among the blanks of the file, so "_" names it.
        if (character == '_') {
            character = ' ';
        }
        font.glyphs.emplace(static_cast<unsigned char>(character),
                            glyphFromCell(x, y, w, h, advance));
    }
    // A read error ends fgets as the end of the file does; a file that could
    // not be read is not an empty font.
    if (std::ferror(file)) {
        std::printf("\nERROR OPENING FONT DEF");
        return false;
    }
    return true;
}

bool loadFont() {
    font.textureSlot = FONT_TEXTURE_SLOT;
    std::FILE* file = platform::openDataFile(FONT_FILE, "r");
    if (file == nullptr) {
        std::printf("\nERROR OPENING FONT DEF");
        std::printf("\nERROR initialising font.");
        return false;
    }
    const bool read = readFontDefinition(file);
    std::fclose(file);
    if (!read) {
        std::printf("\nERROR initialising font.");
        return false;
    }
    return true;
}
