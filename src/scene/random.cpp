// The show's random numbers: a 15-bit linear congruential generator that gives
// the same sequence on every machine, and a hook through which tests feed the
// beat rules a script of draws instead.
#include "scene/scene_objects.h"

#include "state/state.h"

#include <cstdint>
#include <utility>

namespace {

constexpr uint32_t INITIAL_STATE = 1;

// Main thread only, like every draw of the show.
uint32_t state = INITIAL_STATE;
std::function<int()> replacement;

} // namespace

int nextRandom() {
    if (replacement) {
        return replacement();
    }
    // Unsigned arithmetic wraps modulo 2^32, which is the generator's modulus.
    state = state * 214013u + 2531011u;
    return int((state >> 16) & 0x7FFFu);
}

void setRandomSource(std::function<int()> source) {
    replacement = std::move(source);
}

void visitRandomState(StateVisitor& visitor) {
    visitor.value("random", state, INITIAL_STATE);
}
