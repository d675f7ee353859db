// The cube scroller's motion: the text's steady run to the left, the spins
// and the pulse the beat ticks kick. Its drawing is in scroller_draw.cpp.
#include "text/text.h"

#include <cmath>

namespace {

constexpr float INITIAL_LETTER_COLOUR[4] = {0.8f, 0.8f, 0.8f, 1.0f};

} // namespace

float letterColour[4] = {INITIAL_LETTER_COLOUR[0], INITIAL_LETTER_COLOUR[1],
                         INITIAL_LETTER_COLOUR[2], INITIAL_LETTER_COLOUR[3]};

namespace {

// Scene units scrolled per nominal frame.
constexpr float SCROLL_SPEED = 0.05f;

} // namespace

void Spinner::step(float speedFactor) {
    angle += speed * speedFactor;
    if (angle >= limit) {
        angle = 0.0f;
        speed = 0.0f;
    }
}

void Pulse::step(float speedFactor) {
    // A power of the speed factor, so the pulse fades by the same amount over
    // the same time whatever the frame rate.
    value *= std::pow(decay, speedFactor);
}

void Scroller::step(float speedFactor) {
    // The offset keeps growing past each letter and only returns to 0 at the
    // wrap: letter j sits at x = -40 + j * letterPitch - scrollOffset.
    scrollOffset += SCROLL_SPEED * speedFactor;
    if (scrollOffset > float(scrollIndex) * letterPitch) {
        ++scrollIndex;
        if (scrollText[scrollIndex] == '\0') {
            scrollIndex = 0;
            scrollOffset = 0.0f;
        }
    }
    pitchSpin.step(speedFactor);
    flipSpin.step(speedFactor);
    yawSpin.step(speedFactor);
    rollSpin.step(speedFactor);
    letterPulse.step(speedFactor);
}

void resetLetterColour() {
    for (int i = 0; i < 4; ++i) {
        letterColour[i] = INITIAL_LETTER_COLOUR[i];
    }
}
