// The scroller's one fixed text. The leading spaces let the first letter
// enter from well beyond the right edge; the trailing ones let the last leave
// the screen before the text starts again.
#include "text/text.h"

const char SCROLL_TEXT[] =
    "                                                 " // 49 spaces
    "welcome to vyx, a little show of spinning cubes and shining letters. everything "
    "you see and hear was made from code, played from one ogg file and a handful of "
    "pictures. sit back, turn the sound up and watch the cubes coil and roll in time "
    "with the beat. the letters you are reading are cubes as well, each with its "
    "glyph on four sides, and they spin whenever the drums kick them. no two frames "
    "are alike, yet every run makes the same choices, for the dice are rolled in one "
    "fixed order. thank you for watching, and greetings to all who still write demos "
    "for the fun of it! press escape when you're done."
    "                              "; // 30 spaces

static_assert(sizeof(SCROLL_TEXT) == 682 + 1, "the scroller text is 682 characters");
