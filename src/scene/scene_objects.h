// The two kinds of scene object, private to src/scene/: the coiling cube row and
// the lit logo. Both spin the same way, so the four operations that move them
// live once, in SpinningObject; each class draws itself.
#pragma once

#include "assets/assets.h"
#include "scene/scene.h"

#include <cmath>

// The colours at the show's start.
constexpr float INITIAL_CUBE_COLOUR[4] = {0.5f, 1.0f, 1.0f, 0.8f};
constexpr float INITIAL_CLEAR_COLOUR[4] = {0.2f, 0.2f, 0.5f, 0.0f};

// Scalings of the three draws of randomizePosition: k/32767 rounded to float.
constexpr float POSITION_X_FACTOR = 12.0f / 32767.0f;
constexpr float POSITION_Y_FACTOR = 10.0f / 32767.0f;
constexpr float POSITION_Z_FACTOR = 2.0f / 32767.0f;

// The motion both classes share. `Object` declares the fields axisRates,
// position, spinSpeed, spinDecay and kickSpeed itself, so that each class keeps
// its own field order; this base only acts on them.
template <typename Object> class SpinningObject : public SceneObject {
public:
    void randomizePosition() final {
        float* position = self().position;
        // Three draws in this order; the products in double, stored as float.
        const int x = nextRandom();
        const int y = nextRandom();
        const int z = nextRandom();
        position[0] = float(double(x) * double(POSITION_X_FACTOR) - 6.0);
        position[1] = float(double(y) * double(POSITION_Y_FACTOR) - 5.0);
        position[2] = float(double(z) * double(POSITION_Z_FACTOR) - 1.0);
    }

    void kick() final { self().spinSpeed = self().kickSpeed; }

    void advance(float speedFactor) final {
        Object& object = self();
        // The angle takes this frame's speed before it decays (rectangle rule);
        // the decay is a power of the frame length, so it doesn't depend on how
        // the time is cut into frames.
        angle = angle + (baseSpeed + object.spinSpeed) * speedFactor;
        object.spinSpeed = float(double(object.spinSpeed) *
                                 std::pow(double(object.spinDecay), double(speedFactor)));
    }

    void setKickSpeed(float value) final { self().kickSpeed = value; }

private:
    Object& self() { return static_cast<Object&>(*this); }
};

// A chain of cubes, each stepped and turned from the one before by the same
// rotation, so that the row winds into a spiral as `angle` grows.
class CubeRow final : public SpinningObject<CubeRow> {
public:
    void draw() override;

    float cubeCount = 64.0f;
    float axisRates[4] = {}; // multipliers of angle about Y, X, Y, Z
    float position[3] = {-6.0f, -6.0f, 0.0f};
    float spinSpeed = 0.0f; // extra degrees per nominal frame, set by a kick
    float spinDecay = 0.0f; // factor on spinSpeed per nominal frame
    float kickSpeed = 0.0f; // what the next kick puts into spinSpeed
};

// The show's logo, flat-shaded under one bluish light, with its additive
// shell when altStyle is set.
class LogoObject final : public SpinningObject<LogoObject> {
public:
    void draw() override;

    float axisRates[4] = {}; // multipliers of angle about Y, X, Y, Z
    float position[3] = {-6.0f, -6.0f, 0.0f};
    float spinSpeed = 0.0f;
    float spinDecay = 0.0f;
    float kickSpeed = 0.0f;
};

// Draws a model's triangles in immediate mode, each with its colour and front
// material set before it. Solid mode: flat, lit, opaque, face normals, and it
// leaves lighting, light 0, colour material and normalisation on. Shell mode
// (right after a solid pass): sphere-mapped, additive, smooth per-corner
// normals, depth function less-or-equal. `textureSlot` 0 draws untextured.
void drawModel(const Model& model, float red, float green, float blue, float alpha, float scale,
               int textureSlot, bool shell);

// The GL state the drawing sets up, kept in one place with what it leaves
// behind for later frames (drawing_state.cpp), so that a seek can set that
// again. The logo's light, placed before the object turns.
void setLogoLight();
// The logo's solid pass: flat, lit, opaque, culled and depth-tested, its
// normals scaled by GL, colour tracking its ambient and diffuse; endSolid
// puts the shading back to smooth.
void beginSolid();
void endSolid();
// The logo's front material, and texturing from `textureSlot` (0: none).
void setLogoMaterial(int textureSlot);
// A sphere-mapped additive shell of `textureSlot` over what was drawn, the
// depth function left less-or-equal for the rest of the show (a cube's shell
// and the logo's); endShell turns the mapping and blending off again.
void beginShell(int textureSlot);
void endShell();
// Notes what a logo's drawing leaves: the light and material, its shell or
// not; and that a shell has been drawn.
void noteLogoDrawn(bool shell, int textureSlot);
void noteShellsDrawn();

// The parts of visitSceneState kept beside what they walk: the colours, the
// generator's state, the drawing's notes, and GL's drawing state.
void visitColours(StateVisitor& visitor);
void visitRandomState(StateVisitor& visitor);
void visitDrawingNotes(StateVisitor& visitor);
void visitGlState(StateVisitor& visitor);
