// font.bmp and font.txt: the scroller's glyphs rendered from a TrueType
// font into a grid of cells, with the definition file that locates them.
#pragma once

#include <string>

#include "image.h"

constexpr int FONT_PICTURE_SIZE = 128;

// The characters the show can print, in cell order; the space comes last
// and is written as "_" in the definition file.
extern const char FONT_CHARACTERS[];

struct FontAtlas {
    Image picture{FONT_PICTURE_SIZE, FONT_PICTURE_SIZE};
    std::string definition;  // the text of font.txt
};

// Renders every character of FONT_CHARACTERS from the font file at
// `fontPath`. False, after a message on standard error, when FreeType can't
// open the font or a glyph is missing.
bool buildFontAtlas(const std::string& fontPath, FontAtlas& atlas);
