// The show's state, walked: each module lists every value of the show it
// owns once, with the value it has when the show starts, through a
// StateVisitor. The show's reset is one visitor over those lists, the tests'
// snapshot another and the reading the capture's trace writes from a third,
// so that what a reset resets, what a snapshot compares and what a trace
// reads can't drift apart, and a value added to a list is reset and compared
// without anyone listing it again. Main thread only.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <string>
#include <variant>
#include <vector>

// How a GL value is read back: the glGet call that tells it.
enum class GlQuery {
    CAPABILITY,       // glIsEnabled(target)
    FLOATS,           // glGetFloatv(target)
    INTEGERS,         // glGetIntegerv(target), then of `parameter` when not 0
    MATERIAL,         // glGetMaterialfv(target: the face, parameter)
    LIGHT,            // glGetLightfv(target: the light, parameter)
    TEXTURE_GEN_MODE, // glGetTexGeniv of GL_S then GL_T, GL_TEXTURE_GEN_MODE
};
// A value of GL's that drawing leaves for later frames: `count` numbers read
// as `query` says, put back to the show's start by `restart`.
struct GlValue {
    const char* name;
    GlQuery query;
    uint32_t target;
    uint32_t parameter;
    int count;
    float start[4];
    void (*restart)(const GlValue& value);
};

class StateVisitor {
public:
    virtual ~StateVisitor() = default;
    // One value of the show and the value it has at the show's start.
    virtual void value(const char* name, int32_t& value, int32_t start) = 0;
    virtual void value(const char* name, uint32_t& value, uint32_t start) = 0;
    virtual void value(const char* name, int64_t& value, int64_t start) = 0;
    virtual void value(const char* name, float& value, float start) = 0;
    virtual void value(const char* name, double& value, double start) = 0;
    virtual void value(const char* name, bool& value, bool start) = 0;
    // A value held in GL's state.
    virtual void gl(const GlValue& value) = 0;
    // The values visited until the matching leave() are parts of `group`.
    virtual void enter(const std::string& group) = 0;
    virtual void leave() = 0;
};

// A group for as long as it lives.
class StateGroup {
public:
    StateGroup(StateVisitor& visitor, const std::string& name) : visitor_(visitor) {
        visitor_.enter(name);
    }
    ~StateGroup() { visitor_.leave(); }
    StateGroup(const StateGroup&) = delete;
    StateGroup& operator=(const StateGroup&) = delete;

private:
    StateVisitor& visitor_;
};

// The shapes the show's values come in besides single numbers.
template <typename T, size_t N>
void visitValues(StateVisitor& visitor, const char* name, T (&values)[N], const T (&start)[N]) {
    StateGroup group(visitor, name);
    for (size_t i = 0; i < N; ++i) {
        visitor.value(std::to_string(i).c_str(), values[i], start[i]);
    }
}
void visitValue(StateVisitor& visitor, const char* name, std::atomic<bool>& value, bool start);

// Puts every value `list` names back to its start; GL calls reach the current
// context, if there is one.
void resetState(void (*list)(StateVisitor& visitor));

// One value of a state list as it stands, named by its path: the groups it is
// in and its own name, joined by dots ("scene.slot3.kickPeriod").
struct StateReading {
    using Value = std::variant<int64_t, float, double, bool>;
    std::string path;
    Value value;
};
// Every value `list` names, in the list's order; GL's are left out.
std::vector<StateReading> readState(void (*list)(StateVisitor& visitor));
