// Drawing the cube scroller: the window of the text as a line of rolling
// letter cubes, each with its glyph on the four faces around the line.
#include "scene/scene.h"
#include "text/text.h"

#include <GL/gl.h>

namespace {

// x of the window's left end: far enough off screen that a letter has rolled
// out of sight before it leaves the window.
constexpr float LINE_START = -40.0f;
// Each letter is turned this much further about the line than its left
// neighbour, and the whole line this much per unit scrolled.
constexpr float ROLL_PER_LETTER = 20.0f;
constexpr float ROLL_PER_UNIT = 10.0f;

constexpr float CUBE_HALF_SIZE = 1.0f;
constexpr int ENV_SLOT = 3;
constexpr float SHELL_GROW = 0.1f;
// The glyphs sit just outside the cube's faces.
constexpr float GLYPH_LIFT = 1.01f;
constexpr float GLYPH_SIZE = 0.8f;
constexpr int GLYPH_FACES = 4;

void drawLetterCube(const Scroller& scroller, char character, int32_t index) {
    glPushMatrix();
    glTranslatef(0.0f, 0.0f, scroller.letterPulse.value);
    // The phase follows the letter's place in the text, not in the window,
    // so a letter keeps its turn as it crosses the screen.
    glRotatef(float(index) * ROLL_PER_LETTER + scroller.scrollOffset * ROLL_PER_UNIT, 1.0f, 0.0f,
              0.0f);
    glRotatef(scroller.pitchSpin.angle, 1.0f, 0.0f, 0.0f);
    glRotatef(-2.0f * scroller.flipSpin.angle, 1.0f, 0.0f, 0.0f);
    glRotatef(2.0f * scroller.yawSpin.angle, 0.0f, 1.0f, 0.0f);
    glRotatef(scroller.rollSpin.angle, 0.0f, 0.0f, 1.0f);
    drawCube(scroller.letterWireframe, letterColour[0], letterColour[1], letterColour[2],
             letterColour[3], CUBE_HALF_SIZE, 0, 0, 0, 0, 0, 0, ENV_SLOT, true, SHELL_GROW);
    // The four faces around the line's axis carry the glyph; drawn without
    // the depth test, they show through their own cube, and the glyph's
    // culling hides the ones facing away.
    const char glyphText[2] = {character, '\0'};
    for (int k = 0; k < GLYPH_FACES; ++k) {
        glPushMatrix();
        glRotatef(float(k) * 90.0f, 1.0f, 0.0f, 0.0f);
        glTranslatef(0.0f, 0.0f, GLYPH_LIFT);
        font.drawText(glyphText, 0.0f, 0.0f, 0.0f, GLYPH_SIZE, 1.0f, false, nullptr, false);
        glPopMatrix();
    }
    glPopMatrix();
}

} // namespace

void Scroller::draw() {
    glPushMatrix();
    // Whatever was set before, the letters always look the same.
    font.red = 1.0f;
    font.green = 1.0f;
    font.blue = 1.0f;
    font.slant = 0.0f;
    font.highlight = 0.0f;
    glRotatef(scrollerCamera.yaw, 0.0f, 1.0f, 0.0f);
    glRotatef(scrollerCamera.roll, 0.0f, 0.0f, 1.0f);
    glTranslatef(LINE_START, scrollerCamera.height, scrollerCamera.depth);
    glTranslatef(float(scrollIndex) * letterPitch - scrollOffset, 0.0f, 0.0f);
    for (int32_t j = scrollIndex; j < scrollIndex + SCROLL_WINDOW && scrollText[j] != '\0'; ++j) {
        if (scrollText[j] != ' ') {
            drawLetterCube(*this, scrollText[j], j);
        }
        glTranslatef(letterPitch, 0.0f, 0.0f);
    }
    glPopMatrix();
}
