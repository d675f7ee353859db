// The colours the beat ticks re-roll for the scene: the cube rows' and the
// logo's, and the background's.
#include "scene/scene_objects.h"

#include "state/state.h"

float cubeColour[4] = {INITIAL_CUBE_COLOUR[0], INITIAL_CUBE_COLOUR[1], INITIAL_CUBE_COLOUR[2],
                       INITIAL_CUBE_COLOUR[3]};
float clearColour[4] = {INITIAL_CLEAR_COLOUR[0], INITIAL_CLEAR_COLOUR[1], INITIAL_CLEAR_COLOUR[2],
                        INITIAL_CLEAR_COLOUR[3]};

void visitColours(StateVisitor& visitor) {
    visitValues(visitor, "cubeColour", cubeColour, INITIAL_CUBE_COLOUR);
    visitValues(visitor, "clearColour", clearColour, INITIAL_CLEAR_COLOUR);
}
