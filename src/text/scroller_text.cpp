// The scroller's one fixed text. The leading spaces let the first letter enter from well beyond the
// right edge; the trailing ones let the last leave the screen before the text
// starts again.
#include "text/text.h"

const char SCROLL_TEXT[] =
    "                                                 " // 49 spaces
    "hello out there! welcome to vyx, a little show of spinning cubes, chrome and "
    "sound. every letter you read is a cube of its own, rolling past with a glyph on "
    "four faces. the music was grown from numbers and the picture was built the same "
    "way, triangle by triangle, with not one borrowed pixel. no graphics card was "
    "harmed in the making. it needs none, and without one, every frame is drawn by "
    "the processor. sit back, let the logo turn, watch the cubes coil and shine, "
    "and if your eyes follow this line to the end, thank you for reading. the loop "
    "starts again soon, so do stay a while and enjoy the ride!"
    "                              "; // 30 spaces

static_assert(sizeof(SCROLL_TEXT) == 682 + 1, "the scroller text is 682 characters");
