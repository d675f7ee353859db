// The scene objects drawn behind the scroller, one at a time: coiling rows of
// cubes and the lit logo, the textured cube primitive they are built from,
// the six-slot table with its selector, and the show's random numbers.
// Everything here runs on the main thread.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

// The show's random numbers, 0..32767, the same sequence on every machine
// (a 15-bit linear congruential generator starting from state 1). All draws of
// the show happen inside beat ticks, in a fixed order.
int nextRandom();
// Replaces the generator, for tests; an empty function restores it.
void setRandomSource(std::function<int()> source);

// RGBA colour of the cube rows and the logo; re-rolled by the beat ticks.
// Main thread only.
extern float cubeColour[4];
// The background: what each frame is cleared with, as the last tick (or
// start-up) set it; GL's clear colour follows it. Main thread only.
extern float clearColour[4];

// An animated object of the scene. The five operations keep this slot order.
class SceneObject {
public:
    virtual void randomizePosition() = 0;
    virtual void draw() = 0;
    virtual void kick() = 0;
    virtual void advance(float speedFactor) = 0;
    virtual void setKickSpeed(float value) = 0;
    virtual ~SceneObject() = default;

    int32_t kickPeriod = 8;    // kicked on ticks t with t % kickPeriod == kickPhase
    int32_t kickPhase = 0;
    bool altStyle = false;     // cube rows as edges, the logo with its shell
    int32_t textureChoice = 1; // texture slot 1 or 2
    float angle = 0.0f;        // degrees, only grows
    float baseSpeed = 0.1f;    // degrees per nominal frame
};

// One entry of the scene table: `owned` is true exactly when `object` is set.
struct SceneSlot {
    bool owned = false;
    SceneObject* object = nullptr;
};

constexpr int SCENE_SLOTS = 6;
// The six objects: two logos (slots 0, 1) and four cube rows (2..5).
// Filled by createSceneObjects at start-up, emptied by deleteSceneObjects.
extern SceneSlot sceneSlots[SCENE_SLOTS];
// The slot drawn each frame; starts at 2; changed only by the beat ticks.
extern int32_t sceneIndex;

// What a viewer calls the object of `slot`: "logo 0" and "logo 1", "cube
// row 2" to "cube row 5".
std::string sceneName(int slot);

// Creates the six objects with their constants, slot 0 first.
void createSceneObjects();
// Deletes the owned objects, slot 5 first, and empties the slots.
void deleteSceneObjects();
class StateVisitor;
// Every value of the scene with its start value, for the show's reset and
// snapshot: the selector, the cube colour, each created object's motion and
// styles, the random generator, the skipped drawing noted so far, and the GL
// state drawing leaves behind for later frames (a GL context must be current).
void visitSceneState(StateVisitor& visitor);

// Drawing leaves GL state behind that later frames draw with: after the first
// shell the depth function is less-or-equal, and the cube shells' sphere map
// follows the normal the last logo drawing left current, under the
// normalisation it left on. The drawing notes what it leaves; a seek, moving
// the show without drawing, notes the object each skipped frame would have
// drawn. restoreDrawingLeftovers sets what the notes say on GL at its start:
// after a seek's reset, or in a new GL context.
void noteSkippedDraw(const SceneObject& object);
void restoreDrawingLeftovers();

// Draws one cube centred on the current origin, faces textured from the
// texture table's slots, optionally as line segments, optionally with a
// sphere-mapped additive shell `overlayGrow` larger.
void drawCube(bool lineMode, float red, float green, float blue, float alpha, float halfSize,
              int slotPosZ, int slotNegZ, int slotPosY, int slotNegY, int slotPosX, int slotNegX,
              int overlaySlot, bool overlay, float overlayGrow);

// Where an object stands and the spin its next kick gives it: read-only, for
// those who look at the show from outside: the icon maker and the tests.
struct ObjectPose {
    float position[3] = {0.0f, 0.0f, 0.0f};
    float kickSpeed = 0.0f;
    float spinSpeed = 0.0f; // the spin the last kick left, as it has decayed so far
};
// The pose of a cube row or a logo object; zeros for any other kind.
ObjectPose poseOf(const SceneObject& object);
