// The cube scroller's motion: the text's steady run to the left, the spins
// and the pulse the beat ticks kick. Its drawing is in scroller_draw.cpp.
#include "text/text.h"

#include "state/state.h"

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

namespace {

void visitSpinner(StateVisitor& visitor, const char* name, Spinner& spinner, const Spinner& start) {
    StateGroup group(visitor, name);
    auto& [angle, speed, limit, kick] = spinner; // a new member must be listed here
    visitor.value("angle", angle, start.angle);
    visitor.value("speed", speed, start.speed);
    visitor.value("limit", limit, start.limit);
    visitor.value("kick", kick, start.kick);
}

} // namespace

void visitScroller(StateVisitor& visitor, Scroller& scroller) {
    const Scroller start;
    // A new member of Scroller, Pulse or ScrollerCamera must be listed here:
    // the bindings name every member, so the compiler points here.
    auto& [text, index, offset, pitch, pitchSpin, flipSpin, yawSpin, rollSpin, pulse, camera,
           wireframe] = scroller;
    (void)text; // the text itself never changes
    visitor.value("scrollIndex", index, start.scrollIndex);
    visitor.value("scrollOffset", offset, start.scrollOffset);
    visitor.value("letterPitch", pitch, start.letterPitch);
    visitSpinner(visitor, "pitchSpin", pitchSpin, start.pitchSpin);
    visitSpinner(visitor, "flipSpin", flipSpin, start.flipSpin);
    visitSpinner(visitor, "yawSpin", yawSpin, start.yawSpin);
    visitSpinner(visitor, "rollSpin", rollSpin, start.rollSpin);
    {
        StateGroup group(visitor, "letterPulse");
        auto& [value, decay, resetValue] = pulse;
        visitor.value("value", value, start.letterPulse.value);
        visitor.value("decay", decay, start.letterPulse.decay);
        visitor.value("resetValue", resetValue, start.letterPulse.resetValue);
    }
    {
        StateGroup group(visitor, "scrollerCamera");
        auto& [height, depth, yaw, roll] = camera;
        visitor.value("height", height, start.scrollerCamera.height);
        visitor.value("depth", depth, start.scrollerCamera.depth);
        visitor.value("yaw", yaw, start.scrollerCamera.yaw);
        visitor.value("roll", roll, start.scrollerCamera.roll);
    }
    visitor.value("letterWireframe", wireframe, start.letterWireframe);
}

void visitTextState(StateVisitor& visitor) {
    // The font's colours are left out: the scroller sets them before every drawing.
    visitValues(visitor, "letterColour", letterColour, INITIAL_LETTER_COLOUR);
}
