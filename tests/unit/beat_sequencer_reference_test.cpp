// The beat sequencer against a reference model written from its rule table.
// A script hands out distinct draws, so every field a rule writes tells which
// draw it got: tick by tick, a draw given to the wrong field, a rule that draws
// once too often or on the wrong tick, or two rules run in the wrong order
// changes some value the model predicts.
#include "show/show.h"
#include "music/music.h"
#include "scene/scene_objects.h"

#include "support/sequencer_fixture.h"

#include <gtest/gtest.h>

#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace {

constexpr int32_t TICKS = 2100; // past the last change of the kick periods, at 2048
// Show and model both start with this many bytes rather than none. Rule 1 subtracts a fixed count
// per tick, so a show that set the counter to zero instead would lose this remainder and differ
// from the model.
constexpr int32_t LEFT_OVER = 1024;

// The rule table's factors (k/32767 rounded to float) and its thresholds:
// u < 0.3 holds for r <= 9830, u < 0.5 for r <= 16383.
constexpr float UNIT = 3.0518509e-05f;
// Over draws 0 to 32767, each factor and the offset its rule passes to scaled() span a range:
// decay 0.8 to 0.999, height -4 to 4, depth -3.5 to 3.5, yaw -40 to 40, roll -20 to 20, kick speed
// 0 to 4, alpha 0.2 to 1. Factor and offset fix the two ends together, so neither can change
// alone.
constexpr float DECAY_FACTOR = 6.0731836e-06f;
constexpr float HEIGHT_FACTOR = 0.00024414808f;
constexpr float DEPTH_FACTOR = 0.00021362957f;
constexpr float YAW_FACTOR = 0.0024414808f;
constexpr float ROLL_FACTOR = 0.0012207404f;
constexpr float KICK_FACTOR = 0.00012207404f;
constexpr float ALPHA_FACTOR = 0.000024414809f;
// With the offsets below, x spans -6 to 6, y -5 to 5 and z -1 to 1. The index is the axis, which
// is also the order of the draws in rule 18.
constexpr float POSITION_FACTORS[3] = {12.0f / 32767.0f, 10.0f / 32767.0f, 2.0f / 32767.0f};
constexpr double POSITION_OFFSETS[3] = {-6.0, -5.0, -1.0};
// Each cut is the last whole draw under its threshold: 9830 / 32767 is 0.29999 and 9831 / 32767 is
// 0.30003. Comparing integers keeps float rounding out of the model's choice.
constexpr int BELOW_0_3 = 9830;
constexpr int BELOW_0_5 = 16383;

// Products in double, results stored as float.
float scaled(int r, float factor, double offset = 0.0) {
    // The factor is a float widened to double, so it keeps its float rounding, and the sum is
    // narrowed once at the end. Working in float throughout could change the last bit, which
    // Comparison would report because it tests with ==.
    return float(double(r) * double(factor) + offset);
}

// Draw number k of the script: an odd step walks 0..32767 without repeating,
// and its values fall on both sides of every threshold.
int scriptedDraw(int k) {
    // The value depends on k alone, so show and model can each count their own draws and still get
    // the same sequence: 1234, 9153, 17072, 24991, then 32910 - 32768 = 142. The product is taken
    // in 64 bits so that a large k cannot overflow.
    return int((int64_t(k) * 7919 + 1234) % 32768);
}

// What the rules give one scene object.
struct ObjectModel {
    // These two have no defaults because they differ by slot; Model's initialiser supplies them as
    // pairs and the remaining members take the values written here.
    int32_t kickPeriod;
    float kickSpeed;
    bool altStyle = false;
    int32_t textureChoice = 1;
    // The starting y of -6 lies outside the -5 to 5 that rule 18 can give, so an object that has
    // not been moved yet stays distinguishable from one that has.
    float position[3] = {-6.0f, -6.0f, 0.0f};
    bool kicked = false; // in this tick
};

// The show's state as the rule table says it evolves. Flags that only say
// "this tick did it" (kicks, the pulse reset, the fade-in request) are
// cleared before every tick, here and in the show.
struct Model {
    int32_t tickIndex = 0;
    int32_t scenePeriod = 24;
    bool pulseEnabled = false, cameraJumpsEnabled = false, cameraTurnsEnabled = false;
    int32_t decodedBytes = LEFT_OVER;
    bool fadeInRequested = false;
    bool yawKick = false, pitchKick = false, flipKick = false, rollKick = false;
    bool pulseReset = false;
    float pulseDecay = 0.92f;
    float height = 0.0f, depth = 0.0f, yaw = 0.0f, roll = 0.0f;
    bool letterWireframe = false;
    // Each pair is a slot's kick period and kick speed. Even slots start at 8 and odd ones at 16;
    // rule 16 halves them three times, to 1 and 2, before it doubles them, so the modulus in rule
    // 19 never divides by zero.
    ObjectModel objects[SCENE_SLOTS] = {{8, 64.0f}, {16, 3.0f}, {8, 2.0f},
                                        {16, 4.0f}, {8, 1.0f},  {16, 1.0f}};
    float cubeColour[4] = {0.5f, 1.0f, 1.0f, 0.8f};
    float letterColour[4] = {0.8f, 0.8f, 0.8f, 1.0f};
    float clearColour[4] = {0.2f, 0.2f, 0.5f, 0.0f};
    int32_t sceneIndex = 2;

    // This counter runs on across ticks, while drawRules is emptied for each one. One surplus or
    // absent draw in the show therefore shifts the values of later draws too.
    int drawsSoFar = 0;
    std::vector<int> drawRules; // the rule that took each draw of the current tick
    int draw(int rule) {
        drawRules.push_back(rule);
        return scriptedDraw(drawsSoFar++);
    }
};

// One line of the rule table: when it fires and what it does, in table order.
struct Rule {
    int number;
    // The condition is asked just before the effect would run, so it sees what earlier rules did
    // in the same tick. It takes the model as const because only effects may change state or
    // consume a draw.
    bool (*fires)(int32_t t, const Model& m);
    void (*effect)(int32_t t, Model& m);
};

bool always(int32_t, const Model&) {
    return true;
}

const std::vector<Rule>& ruleTable() {
    // The vector's order is the order of execution and so the order in which draws are handed out.
    // Moving a rule changes which field gets which draw, even where the two rules touch different
    // fields.
    static const std::vector<Rule> rules = {
        {1, always, [](int32_t, Model& m) { m.decodedBytes -= 37770; }},
        {2, [](int32_t t, const Model&) { return t == 8; },
         [](int32_t, Model& m) { m.fadeInRequested = true; }},
        {3, [](int32_t t, const Model&) { return t % 32 == 10 && t >= 512; },
         [](int32_t, Model& m) { m.yawKick = true; }},
        {4,
         [](int32_t t, const Model&) {
             // Kicks come every 16 ticks from 128 and every 8 from 192: 128, 144, 160, 176, 192,
             // 200. Tick 136 is a multiple of 8 but comes too early for the second clause.
             return (t % 16 == 0 && t >= 128) || (t % 8 == 0 && t >= 192);
         },
         [](int32_t, Model& m) { m.pitchKick = true; }},
        {5, [](int32_t t, const Model&) { return t % 16 == 10 && t >= 256; },
         [](int32_t, Model& m) { m.flipKick = true; }},
        {6, [](int32_t t, const Model&) { return t % 64 == 0 && t >= 768; },
         [](int32_t, Model& m) { m.rollKick = true; }},
        {7, [](int32_t t, const Model&) { return t % 256 == 0 && t > 0; },
         [](int32_t t, Model& m) {
             m.pulseEnabled = !m.pulseEnabled;
             // The toggle at 256 takes no draw and leaves the decay at 0.92. From 512 on, each
             // toggle draws a new decay, including those that switch the pulse off, as 512 itself
             // does.
             if (t >= 512) {
                 m.pulseDecay = scaled(m.draw(7), DECAY_FACTOR, 0.8);
             }
         }},
        {8, [](int32_t t, const Model&) { return t % 128 == 0 && t >= 348; },
         [](int32_t, Model& m) { m.cameraJumpsEnabled = !m.cameraJumpsEnabled; }},
        {9, [](int32_t t, const Model&) { return t % 64 == 0 && t >= 704; },
         [](int32_t, Model& m) { m.cameraTurnsEnabled = !m.cameraTurnsEnabled; }},
        {10, [](int32_t t, const Model& m) { return m.pulseEnabled && t % 4 == 0; },
         [](int32_t, Model& m) { m.pulseReset = true; }},
        {11, [](int32_t t, const Model& m) { return m.cameraJumpsEnabled && t % 16 == 0; },
         [](int32_t, Model& m) {
             // Height takes the first draw and depth the second. The flag turns on at 384 and off
             // at 512, and rule 8 runs first, so 384 already draws here and 512 does not.
             m.height = scaled(m.draw(11), HEIGHT_FACTOR, -4.0);
             m.depth = scaled(m.draw(11), DEPTH_FACTOR, -3.5);
         }},
        {12, [](int32_t t, const Model& m) { return m.cameraTurnsEnabled && t % 16 == 8; },
         [](int32_t, Model& m) {
             m.yaw = scaled(m.draw(12), YAW_FACTOR, -40.0);
             m.roll = scaled(m.draw(12), ROLL_FACTOR, -20.0);
         }},
        {13, [](int32_t t, const Model&) { return t % 16 == 0; },
         [](int32_t, Model& m) {
             // All six styles are drawn in slot order before rule 15 draws any texture. Merging
             // the two loops would interleave the draws and give the fields other values.
             for (ObjectModel& object : m.objects) {
                 object.altStyle = m.draw(13) <= BELOW_0_3;
             }
         }},
        {14, [](int32_t t, const Model&) { return t % 32 == 0 && t > 0; },
         [](int32_t, Model& m) { m.letterWireframe = m.draw(14) <= BELOW_0_3; }},
        {15, [](int32_t t, const Model&) { return t % 16 == 0; },
         [](int32_t, Model& m) {
             for (ObjectModel& object : m.objects) {
                 object.textureChoice = m.draw(15) <= BELOW_0_5 ? 1 : 2;
             }
         }},
        {16,
         [](int32_t t, const Model&) {
             return t == 128 || t == 256 || t == 512 || t == 1024 || t == 2048;
         },
         [](int32_t t, Model& m) {
             for (ObjectModel& object : m.objects) {
                 // Slot 0 goes 8, 4, 2, 1 at ticks 128, 256 and 512, then back to 2 at 1024 and 4
                 // at 2048. Starting from powers of two, no halving loses a remainder.
                 object.kickPeriod = t >= 1024 ? object.kickPeriod * 2 : object.kickPeriod / 2;
             }
         }},
        {17, [](int32_t t, const Model&) { return t % 64 == 24; },
         [](int32_t, Model& m) {
             // New speeds are drawn before rule 19 kicks, so a kick in the same tick uses them. At
             // tick 24 slot 0, with period 8, is kicked at the speed just drawn.
             for (ObjectModel& object : m.objects) {
                 object.kickSpeed = scaled(m.draw(17), KICK_FACTOR);
             }
         }},
        {18, [](int32_t t, const Model&) { return t % 16 == 8; },
         [](int32_t, Model& m) {
             // This is the object on show before rule 23 moves on. At tick 24 both rules fire:
             // slot 2 gets the new position, and only then does the index become 3.
             ObjectModel& shown = m.objects[m.sceneIndex];
             for (int axis = 0; axis < 3; ++axis) {
                 shown.position[axis] =
                     scaled(m.draw(18), POSITION_FACTORS[axis], POSITION_OFFSETS[axis]);
             }
         }},
        {19, always,
         [](int32_t t, Model& m) {
             for (ObjectModel& object : m.objects) {
                 object.kicked = t % object.kickPeriod == 0;
             }
         }},
        {20, [](int32_t t, const Model&) { return t % 4 == 0 && t >= 256; },
         [](int32_t, Model& m) {
             for (int channel = 0; channel < 3; ++channel) {
                 m.cubeColour[channel] = scaled(m.draw(20), UNIT);
             }
             m.cubeColour[3] = scaled(m.draw(20), ALPHA_FACTOR, 0.2);
         }},
        {21, [](int32_t t, const Model&) { return t % 2 == 0 && t >= 512; },
         [](int32_t, Model& m) {
             float* c = m.letterColour;
             c[0] = scaled(m.draw(21), UNIT);
             // Green lies between red and 1, and blue between 0 and one minus the mean of red and
             // green. With red 0.5 and both draws near one half, green is 0.75 and blue 0.5 * (1 -
             // 0.25 - 0.375) = 0.1875. Both formulas read the channels back as stored floats, so
             // that rounding is part of the expected result.
             c[1] = float(1.0 - double(m.draw(21)) * (1.0 - double(c[0])) * double(UNIT));
             c[2] = float(double(m.draw(21)) * (1.0 - double(c[0]) * 0.5 - double(c[1]) * 0.5) *
                          double(UNIT));
             c[3] = scaled(m.draw(21), ALPHA_FACTOR, 0.2);
         }},
        {22, [](int32_t t, const Model&) { return t % 16 == 8 && t >= 768; },
         [](int32_t, Model& m) {
             // The declarators are evaluated from left to right, which fixes the draw order. As
             // arguments of one function call the draws would come in an unspecified order.
             const int first = m.draw(22), second = m.draw(22), third = m.draw(22);
             m.clearColour[0] = scaled(third, UNIT);
             m.clearColour[1] = scaled(second, UNIT);
             m.clearColour[2] = scaled(first, UNIT);
             m.clearColour[3] = 0.0f;
         }},
        {23, always,
         [](int32_t t, Model& m) {
             if (t == 256) {
                 m.scenePeriod = 12;
             }
             // Tick 0 is excluded because zero is a multiple of every period and would move the
             // scene at the very start. After 256 the period is 12, so the next change is at 264.
             if (t == 0 || t % m.scenePeriod != 0) {
                 return;
             }
             m.sceneIndex += 1;
             if (m.sceneIndex == 6) {
                 // An index of 6 is replaced before the tick ends, so other rules only see 0 to 5.
                 // Up to tick 512 the wrap returns to 2 without a draw. Later, one draw picks 0
                 // about half the time, and otherwise a second draw picks 1 or 2.
                 if (t <= 512) {
                     m.sceneIndex = 2;
                 } else if (m.draw(23) <= BELOW_0_5) {
                     m.sceneIndex = 0;
                 } else {
                     m.sceneIndex = m.draw(23) <= BELOW_0_5 ? 1 : 2;
                 }
             }
         }},
        {24, always, [](int32_t t, Model& m) { m.tickIndex = t + 1; }},
    };
    return rules;
}

void runModelTick(Model& m) {
    // The tick number is copied first because rule 24 overwrites tickIndex. The bytes added below
    // are those of one tick, which rule 1 then takes off.
    const int32_t t = m.tickIndex;
    m.drawRules.clear();
    m.decodedBytes += TICK_BYTES;
    m.fadeInRequested = false;
    m.yawKick = m.pitchKick = m.flipKick = m.rollKick = m.pulseReset = false;
    for (ObjectModel& object : m.objects) {
        object.kicked = false;
    }
    for (const Rule& rule : ruleTable()) {
        if (rule.fires(t, m)) {
            rule.effect(t, m);
        }
    }
}

// The spin speed a kick sets, which only the two classes know.
float& spinSpeedOf(SceneObject& object) {
    // The pointer cast yields null for any other class and lets the function go on; the reference
    // cast below throws std::bad_cast if the object is not a LogoObject either. A reference is
    // returned so that tick() can write its marker through it.
    if (auto* row = dynamic_cast<CubeRow*>(&object)) {
        return row->spinSpeed;
    }
    return dynamic_cast<LogoObject&>(object).spinSpeed;
}

constexpr float NOT_KICKED = -1.0f; // no kick speed is negative

// Collects "field: the show has x, the rules give y" for every difference.
class Comparison {
public:
    template <typename T> void check(const std::string& field, const T& shown, const T& model) {
        // Equality is exact, with no tolerance. Written as a negated ==, the test also reports a
        // NaN, which equals nothing. Nine digits are enough to print two different floats
        // differently.
        if (!(shown == model)) {
            std::ostringstream line;
            line.precision(9);
            line << "  " << field << ": the show has " << shown << ", the rules give " << model
                 << "\n";
            differences_ += line.str();
        }
    }
    const std::string& differences() const { return differences_; }

private:
    std::string differences_;
};

class BeatSequencerReference : public support::SequencerFixture {
protected:
    void SetUp() override {
        SequencerFixture::SetUp();
        decodedBytes = LEFT_OVER;
        script(scriptedDraw);
    }

    // Runs the next tick in the show and in the model; returns the show's draws.
    int tick() {
        for (const SceneSlot& slot : sceneSlots) {
            // The marker goes in before the show's tick, so a kick shows even when it sets the
            // same speed as the kick before. The model never reads the show, so its tick can
            // follow.
            spinSpeedOf(*slot.object) = NOT_KICKED;
        }
        const int draws = SequencerFixture::tick().draws;
        runModelTick(model);
        return draws;
    }

    // Every field a rule writes, the show's against the model's.
    std::string differences(int showDrawsThisTick) {
        Comparison c;
        const Model& m = model;
        c.check("draws", showDrawsThisTick, int(m.drawRules.size()));
        c.check("tickIndex", beatState.tickIndex, m.tickIndex);
        c.check("scenePeriod", beatState.scenePeriod, m.scenePeriod);
        c.check("pulseEnabled", beatState.pulseEnabled, m.pulseEnabled);
        c.check("cameraJumpsEnabled", beatState.cameraJumpsEnabled, m.cameraJumpsEnabled);
        c.check("cameraTurnsEnabled", beatState.cameraTurnsEnabled, m.cameraTurnsEnabled);
        c.check("decodedBytes", decodedBytes, m.decodedBytes);
        c.check("fadeInRequested", fadeInRequested, m.fadeInRequested);
        // A kick is recognised by the exact speed it sets, and a pulse reset by the exact value 5,
        // so these literals must match the show's own bit for bit.
        c.check("yawSpin kicked", scroller.yawSpin.speed == 2.8f, m.yawKick);
        c.check("pitchSpin kicked", scroller.pitchSpin.speed == 2.8f, m.pitchKick);
        c.check("flipSpin kicked", scroller.flipSpin.speed == 11.2f, m.flipKick);
        c.check("rollSpin kicked", scroller.rollSpin.speed == 5.6f, m.rollKick);
        c.check("letterPulse reset", scroller.letterPulse.value == 5.0f, m.pulseReset);
        c.check("letterPulse.decay", scroller.letterPulse.decay, m.pulseDecay);
        const ScrollerCamera& camera = scroller.scrollerCamera;
        c.check("camera height", camera.height, m.height);
        c.check("camera depth", camera.depth, m.depth);
        c.check("camera yaw", camera.yaw, m.yaw);
        c.check("camera roll", camera.roll, m.roll);
        c.check("letterWireframe", scroller.letterWireframe, m.letterWireframe);
        for (int slot = 0; slot < SCENE_SLOTS; ++slot) {
            SceneObject& object = *sceneSlots[slot].object;
            const ObjectModel& o = m.objects[slot];
            const std::string name = "slot " + std::to_string(slot) + " ";
            const ObjectPose pose = poseOf(object);
            c.check(name + "kickPeriod", object.kickPeriod, o.kickPeriod);
            c.check(name + "altStyle", object.altStyle, o.altStyle);
            c.check(name + "textureChoice", object.textureChoice, o.textureChoice);
            c.check(name + "kickSpeed", pose.kickSpeed, o.kickSpeed);
            const float spin = spinSpeedOf(object);
            c.check(name + "kicked", spin != NOT_KICKED, o.kicked);
            // Without a kick the spin still holds the marker, so comparing it with kickSpeed would
            // report a false difference.
            if (o.kicked) {
                c.check(name + "speed of its kick", spin, o.kickSpeed);
            }
            for (int axis = 0; axis < 3; ++axis) {
                c.check(name + "position " + "xyz"[axis], pose.position[axis], o.position[axis]);
            }
        }
        for (int i = 0; i < 4; ++i) {
            // A one-character string is built here because adding a char to the literal
            // "cubeColour " would move a pointer instead of appending. Above, the left operand is
            // already a std::string.
            const std::string channel(1, "rgba"[i]);
            c.check("cubeColour " + channel, cubeColour[i], m.cubeColour[i]);
            c.check("letterColour " + channel, letterColour[i], m.letterColour[i]);
            c.check("clear colour " + channel, clearColour[i], m.clearColour[i]);
        }
        c.check("sceneIndex", sceneIndex, m.sceneIndex);
        return c.differences();
    }

    Model model;
};

TEST_F(BeatSequencerReference, EveryFieldHoldsWhatTheRulesGiveTickByTick) {
    std::set<int32_t> picks; // slots chosen at a wrap after tick 512
    for (int32_t t = 0; t < TICKS; ++t) {
        const std::string found = differences(tick());
        if (!found.empty()) {
            // The test stops at the first differing tick, since state carries over and later ticks
            // would mostly repeat the same error.
            FAIL() << "tick " << t << ":\n" << found;
        }
        // Rule 23 is the last one that can draw, so a last entry of 23 means that this tick's wrap
        // made a pick. Wraps up to tick 512 draw nothing and are not collected.
        if (!model.drawRules.empty() && model.drawRules.back() == 23) {
            picks.insert(model.sceneIndex);
        }
    }
    // The script reaches every branch of the scene selector's pick.
    EXPECT_EQ(picks, (std::set<int32_t>{0, 1, 2}));
}

// Which rules draw at ticks where several meet, in the order they draw; the
// scene selector's pick (0, 1 or 2 draws, by the state) is left to the model.
TEST_F(BeatSequencerReference, RulesDrawInTableOrderWhereTheyMeet) {
    using Draws = std::vector<std::pair<int, int>>; // rule, number of its draws
    // Rows must be in ascending order of tick, because the loop below waits for one row at a time
    // and would never get past a tick already gone by. Row 400 has no rule 14, since 400 is a
    // multiple of 16 but not of 32.
    const std::vector<std::pair<int32_t, Draws>> table = {
        {0, {{13, 6}, {15, 6}}},
        {1, {}},
        {7, {}},
        {8, {{18, 3}}},
        {16, {{13, 6}, {15, 6}}},
        {24, {{17, 6}, {18, 3}}},
        {32, {{13, 6}, {14, 1}, {15, 6}}},
        {128, {{13, 6}, {14, 1}, {15, 6}}},
        {256, {{13, 6}, {14, 1}, {15, 6}, {20, 4}}},
        {260, {{20, 4}}},
        {348, {{20, 4}}},
        {384, {{11, 2}, {13, 6}, {14, 1}, {15, 6}, {20, 4}}}, // jumps on in this tick
        {400, {{11, 2}, {13, 6}, {15, 6}, {20, 4}}},
        {512, {{7, 1}, {13, 6}, {14, 1}, {15, 6}, {20, 4}, {21, 4}}},
        {514, {{21, 4}}},
        {516, {{20, 4}, {21, 4}}},
        {520, {{18, 3}, {20, 4}, {21, 4}}},
        {704, {{11, 2}, {13, 6}, {14, 1}, {15, 6}, {20, 4}, {21, 4}}},
        {768, {{7, 1}, {13, 6}, {14, 1}, {15, 6}, {20, 4}, {21, 4}}},
        {776, {{18, 3}, {20, 4}, {21, 4}, {22, 3}}},
        {840, {{12, 2}, {18, 3}, {20, 4}, {21, 4}, {22, 3}}},
        {1024, {{7, 1}, {13, 6}, {14, 1}, {15, 6}, {20, 4}, {21, 4}}},
    };
    size_t next = 0;
    for (int32_t t = 0; next < table.size(); ++t) {
        const std::string found = differences(tick());
        if (!found.empty()) {
            FAIL() << "tick " << t << ":\n" << found;
        }
        if (t != table[next].first) {
            continue;
        }
        std::vector<int> expected;
        for (const auto& [rule, count] : table[next].second) {
            // A pair such as {13, 6} becomes six entries of 13, the form in which the model logs
            // its draws.
            expected.insert(expected.end(), size_t(count), rule);
        }
        std::vector<int> rules = model.drawRules;
        int picks = 0;
        // The selector's draws can only stand at the end, so they are stripped from the back and
        // merely bounded: none up to tick 512, at most two after it.
        while (!rules.empty() && rules.back() == 23) {
            rules.pop_back();
            ++picks;
        }
        EXPECT_EQ(rules, expected) << "tick " << t;
        EXPECT_LE(picks, t > 512 ? 2 : 0) << "tick " << t;
        ++next;
    }
}

} // namespace
