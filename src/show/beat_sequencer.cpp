// The choreography: a fixed list of rules run once per beat tick. Which rules
// fire depends on the tick number alone; the random draws they make come in a
// fixed order, so the show makes the same choices on every run.
#include "show/beat_sequencer.h"
#include "show/show.h"

#include "music/music.h"
#include "scene/scene.h"
#include "state/state.h"

#include <GL/gl.h>

BeatState beatState;
Scroller scroller;

namespace {

// Scalings of a draw r (0..32767): each factor is k/32767 rounded to single
// precision; products are taken in double precision and stored as floats.
constexpr float UNIT = 3.0518509e-05f;             // 1/32767
constexpr float PULSE_DECAY_SPAN = 6.0731836e-06f; // 0.199/32767
constexpr float HEIGHT_SPAN = 0.00024414808f;      // 8/32767
constexpr float DEPTH_SPAN = 0.00021362957f;       // 7/32767
constexpr float YAW_SPAN = 0.0024414808f;          // 80/32767
constexpr float ROLL_SPAN = 0.0012207404f;         // 40/32767
constexpr float KICK_SPEED_SPAN = 0.00012207404f;  // 4/32767
constexpr float ALPHA_SPAN = 0.000024414809f;      // 0.8/32767

// Each call uses up exactly one random number, so adding, dropping or moving a call shifts every
// later choice of the show. A draw of 16384 with UNIT gives about 0.5.
double draw(float factor) { return double(nextRandom()) * double(factor); }
double drawUnit() { return draw(UNIT); }

// Visits slots 0 to 5 in order, which fixes which object gets which draw. The pointers aren't
// checked, so createSceneObjects must have run.
template <typename Action> void forEachObject(Action action) {
    for (SceneSlot& slot : sceneSlots) {
        action(*slot.object);
    }
}

void kickScroller(int32_t t) {
    // Kicks set the speed rather than add to it. The first one here falls on tick 522, the first
    // after 512 that leaves 10.
    if (t % 32 == 10 && t >= 512) {
        scroller.yawSpin.speed = scroller.yawSpin.kick;
    }
    // Every 16 ticks from 128, then every 8 from 192, where the second condition covers the first.
    if ((t % 16 == 0 && t >= 128) || (t % 8 == 0 && t >= 192)) {
        scroller.pitchSpin.speed = scroller.pitchSpin.kick;
    }
    if (t % 16 == 10 && t >= 256) {
        scroller.flipSpin.speed = scroller.flipSpin.kick;
    }
    if (t % 64 == 0 && t >= 768) {
        scroller.rollSpin.speed = scroller.rollSpin.kick;
    }
}

void toggleScrollerModes(int32_t t) {
    if (t % 256 == 0 && t > 0) {
        beatState.pulseEnabled = !beatState.pulseEnabled;
        if (t >= 512) {
            scroller.letterPulse.decay = float(0.8 + draw(PULSE_DECAY_SPAN));
        }
    }
    // 348 is no multiple of 128, so the first toggle comes at tick 384.
    if (t % 128 == 0 && t >= 348) {
        beatState.cameraJumpsEnabled = !beatState.cameraJumpsEnabled;
    }
    if (t % 64 == 0 && t >= 704) {
        beatState.cameraTurnsEnabled = !beatState.cameraTurnsEnabled;
    }
}

void moveScroller(int32_t t) {
    // Runs after toggleScrollerModes, so a mode switched on at this tick already acts in it: at
    // 384 the camera jumps at once.
    if (beatState.pulseEnabled && t % 4 == 0) {
        scroller.letterPulse.value = scroller.letterPulse.resetValue;
    }
    ScrollerCamera& camera = scroller.scrollerCamera;
    if (beatState.cameraJumpsEnabled && t % 16 == 0) {
        camera.height = float(draw(HEIGHT_SPAN) - 4.0);
        camera.depth = float(draw(DEPTH_SPAN) - 3.5);
    }
    // Turns fall 8 ticks away from the jumps above, so the two never share a tick. Yaw lands
    // within 40 degrees either side of 0, roll within 20.
    if (beatState.cameraTurnsEnabled && t % 16 == 8) {
        camera.yaw = float(draw(YAW_SPAN) - 40.0);
        camera.roll = float(draw(ROLL_SPAN) - 20.0);
    }
}

void rerollStyles(int32_t t) {
    if (t % 16 == 0) {
        forEachObject([](SceneObject& object) { object.altStyle = drawUnit() < 0.3; });
    }
    if (t % 32 == 0 && t > 0) {
        scroller.letterWireframe = drawUnit() < 0.3;
    }
    // Kept apart from the altStyle loop: all six style draws come first, then the letters' draw,
    // then six texture draws. Merging the loops would reorder the random sequence.
    if (t % 16 == 0) {
        forEachObject(
            [](SceneObject& object) { object.textureChoice = drawUnit() < 0.5 ? 1 : 2; });
    }
}

void driveObjects(int32_t t) {
    // A period of 8 goes to 4, 2 and 1, then back to 2 and 4; 16 ends at 8. The change comes
    // before the kick test below, so it counts in the same tick.
    if (t == 128 || t == 256 || t == 512) {
        forEachObject([](SceneObject& object) { object.kickPeriod >>= 1; });
    } else if (t == 1024 || t == 2048) {
        forEachObject([](SceneObject& object) { object.kickPeriod <<= 1; });
    }
    // Replaces the table's kick speeds with values from 0 to 4. Being ahead of the kick test, the
    // new speed is used by an object kicked in this same tick.
    if (t % 64 == 24) {
        forEachObject(
            [](SceneObject& object) { object.setKickSpeed(float(draw(KICK_SPEED_SPAN))); });
    }
    if (t % 16 == 8) {
        sceneSlots[sceneIndex].object->randomizePosition();
    }
    forEachObject([t](SceneObject& object) {
        if (t % object.kickPeriod == object.kickPhase) {
            object.kick();
        }
    });
}

void rerollColours(int32_t t) {
    if (t % 4 == 0 && t >= 256) {
        for (int i = 0; i < 3; ++i) {
            cubeColour[i] = float(drawUnit());
        }
        cubeColour[3] = float(0.2 + draw(ALPHA_SPAN));
    }
    if (t % 2 == 0 && t >= 512) {
        // Green never below red, blue within what is left: the letters stay
        // light and cool rather than muddy.
        letterColour[0] = float(drawUnit());
        // Each channel reads the one stored before it, so the order matters. With red 0.4, green
        // falls between 0.4 and 1; with green 0.7, blue is at most 1 - 0.2 - 0.35 = 0.45.
        letterColour[1] = float(1.0 - double(nextRandom()) * (1.0 - double(letterColour[0])) *
                                          double(UNIT));
        letterColour[2] = float(
            double(nextRandom()) *
            (1.0 - double(letterColour[0]) * 0.5 - double(letterColour[1]) * 0.5) * double(UNIT));
        letterColour[3] = float(0.2 + draw(ALPHA_SPAN));
    }
    if (t % 16 == 8 && t >= 768) {
        // Drawn blue first, in separate statements: as arguments of one call their order of
        // evaluation would be unspecified.
        const float blue = float(drawUnit());
        const float green = float(drawUnit());
        const float red = float(drawUnit());
        clearColour[0] = red;
        clearColour[1] = green;
        clearColour[2] = blue;
        clearColour[3] = 0.0f;
        // stepFrame runs the ticks after clearing and drawing, so the new background first shows
        // in the next drawn frame.
        glClearColor(red, green, blue, 0.0f);
    }
}

void selectScene(int32_t t) {
    // 256 is no multiple of 12, so the first change under the new period is at tick 264.
    if (t == 256) {
        beatState.scenePeriod = 12;
    }
    if (t > 0 && t % beatState.scenePeriod == 0) {
        ++sceneIndex;
        if (sceneIndex == SCENE_SLOTS) {
            // Past the last slot, ticks up to 512 wrap to the first cube row, leaving the logos
            // out. Later the wrap gives slot 0 half the time and slots 1 and 2 a quarter each; the
            // second number is drawn only when the first is 0.5 or more.
            if (t <= 512) {
                sceneIndex = 2;
            } else if (drawUnit() < 0.5) {
                sceneIndex = 0;
            } else {
                sceneIndex = drawUnit() < 0.5 ? 1 : 2;
            }
        }
    }
}

} // namespace

// The rules share one random sequence and read each other's results, so their order is part of the
// show. selectScene comes last: randomizePosition in driveObjects still moves the object that was
// on show before this tick.
void runBeatTick() {
    const int32_t t = beatState.tickIndex;
    // This subtraction is what ends the loop in drainBeatTicks.
    decodedBytes -= TICK_BYTES;
    if (t == FADE_IN_TICK) {
        fadeInRequested = true;
    }
    kickScroller(t);
    toggleScrollerModes(t);
    moveScroller(t);
    rerollStyles(t);
    driveObjects(t);
    rerollColours(t);
    selectScene(t);
    beatState.tickIndex = t + 1;
}

void visitSequencerState(StateVisitor& visitor) {
    {
        StateGroup group(visitor, "beatState");
        const BeatState start;
        // A new member must be listed here: the bindings name every member.
        auto& [tickIndex, scenePeriod, pulseEnabled, cameraJumpsEnabled, cameraTurnsEnabled] =
            beatState;
        visitor.value("tickIndex", tickIndex, start.tickIndex);
        visitor.value("scenePeriod", scenePeriod, start.scenePeriod);
        visitor.value("pulseEnabled", pulseEnabled, start.pulseEnabled);
        visitor.value("cameraJumpsEnabled", cameraJumpsEnabled, start.cameraJumpsEnabled);
        visitor.value("cameraTurnsEnabled", cameraTurnsEnabled, start.cameraTurnsEnabled);
    }
    {
        StateGroup group(visitor, "scroller");
        visitScroller(visitor, scroller);
    }
}
