// The show's six scene objects with their constants, the table that owns them
// and the selector of the one on show.
#include "scene/scene_objects.h"

#include "state/state.h"

#include <memory>
#include <string>

namespace {

// Shared by the definition of sceneIndex and by visitSceneState, so both agree on the start value.
// Slot 2 is the first cube row.
constexpr int32_t INITIAL_SCENE_INDEX = 2;

} // namespace

SceneSlot sceneSlots[SCENE_SLOTS];
int32_t sceneIndex = INITIAL_SCENE_INDEX;

namespace {

// What tells the six objects apart; everything else starts the same.
struct ObjectConstants {
    int32_t kickPeriod;
    float axisRates[4];
    float spinDecay;
    float kickSpeed;
};

// Slots below this number are logos. makeSlotObject and sceneName both test against it, so the
// logo entries of OBJECT_CONSTANTS have to come first.
constexpr int LOGO_SLOTS = 2;
// A spinDecay of 0 makes a kick last a single frame: advance adds the spin to the angle, then
// multiplies it by pow(0, speedFactor), which is 0. With 0.8, a spin of 3 is 2.4 after one nominal
// frame. driveObjects halves kickPeriod three times before doubling it again, so a period below 8
// would reach 0 and break its modulo.
constexpr ObjectConstants OBJECT_CONSTANTS[SCENE_SLOTS] = {
    {8, {-0.02f, 0.29f, -1.44f, -0.93f}, 0.0f, 64.0f}, // logo
    {16, {0.01f, -0.79f, 0.64f, 1.33f}, 0.8f, 3.0f},   // logo
    {8, {3.77f, 1.56f, 5.1f, 2.73f}, 0.0f, 2.0f},      // cube row
    {16, {2.77f, 0.56f, 3.1f, 1.73f}, 0.0f, 4.0f},     // cube row
    {8, {0.37f, 3.06f, 1.4f, 0.33f}, 0.7f, 1.0f},      // cube row
    {16, {1.77f, 1.26f, 1.1f, 1.73f}, 0.9f, 1.0f},     // cube row
};

// A template because axisRates, spinDecay and kickSpeed are declared by each class and not by
// SceneObject. Fields not set here keep their class defaults; the caller owns the result.
template <typename Object> SceneObject* makeObject(const ObjectConstants& constants) {
    Object* object = new Object;
    object->kickPeriod = constants.kickPeriod;
    for (int axis = 0; axis < 4; ++axis) {
        object->axisRates[axis] = constants.axisRates[axis];
    }
    object->spinDecay = constants.spinDecay;
    object->kickSpeed = constants.kickSpeed;
    return object;
}

// The object slot `slot` holds at the show's start.
SceneObject* makeSlotObject(int slot) {
    const ObjectConstants& constants = OBJECT_CONSTANTS[slot];
    return slot < LOGO_SLOTS ? makeObject<LogoObject>(constants) : makeObject<CubeRow>(constants);
}

// The fields both kinds declare for themselves (see SpinningObject).
template <typename Object>
void visitSpinning(StateVisitor& visitor, Object& object, const Object& start) {
    visitValues(visitor, "axisRates", object.axisRates, start.axisRates);
    visitValues(visitor, "position", object.position, start.position);
    visitor.value("spinSpeed", object.spinSpeed, start.spinSpeed);
    visitor.value("spinDecay", object.spinDecay, start.spinDecay);
    visitor.value("kickSpeed", object.kickSpeed, start.kickSpeed);
}

// `start` must be of the same kind as `object`: the casts of `start` are to references and throw
// std::bad_cast on a mismatch.
void visitObject(StateVisitor& visitor, SceneObject& object, SceneObject& start) {
    visitor.value("kickPeriod", object.kickPeriod, start.kickPeriod);
    visitor.value("kickPhase", object.kickPhase, start.kickPhase);
    visitor.value("altStyle", object.altStyle, start.altStyle);
    visitor.value("textureChoice", object.textureChoice, start.textureChoice);
    visitor.value("angle", object.angle, start.angle);
    visitor.value("baseSpeed", object.baseSpeed, start.baseSpeed);
    if (auto* row = dynamic_cast<CubeRow*>(&object)) {
        const CubeRow& startRow = dynamic_cast<const CubeRow&>(start);
        visitor.value("cubeCount", row->cubeCount, startRow.cubeCount);
        visitSpinning(visitor, *row, startRow);
    } else if (auto* logo = dynamic_cast<LogoObject*>(&object)) {
        visitSpinning(visitor, *logo, dynamic_cast<const LogoObject&>(start));
    }
}

} // namespace

std::string sceneName(int slot) {
    return (slot < LOGO_SLOTS ? "logo " : "cube row ") + std::to_string(slot);
}

void createSceneObjects() {
    for (int slot = 0; slot < SCENE_SLOTS; ++slot) {
        // Overwrites the slot without deleting what it held, so a second call needs
        // deleteSceneObjects first.
        sceneSlots[slot] = {true, makeSlotObject(slot)};
    }
}

void deleteSceneObjects() {
    for (int slot = SCENE_SLOTS - 1; slot >= 0; --slot) {
        if (sceneSlots[slot].owned) {
            delete sceneSlots[slot].object;
        }
        // With `owned` false again, a repeated call deletes nothing twice.
        sceneSlots[slot] = {};
    }
}

void visitSceneState(StateVisitor& visitor) {
    visitor.value("sceneIndex", sceneIndex, INITIAL_SCENE_INDEX);
    visitColours(visitor);
    for (int slot = 0; slot < SCENE_SLOTS; ++slot) {
        if (sceneSlots[slot].owned) {
            StateGroup group(visitor, "slot" + std::to_string(slot));
            // Ticks change kickPeriod and kickSpeed in the live object, so the start values come
            // from a fresh one built from the same constants and freed at the end of each pass.
            const std::unique_ptr<SceneObject> start(makeSlotObject(slot));
            visitObject(visitor, *sceneSlots[slot].object, *start);
        }
    }
    visitRandomState(visitor);
    visitDrawingNotes(visitor);
    visitGlState(visitor);
}
