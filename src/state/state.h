// The show's state, walked: each module lists every value of the show it
// owns once, with the value it has when the show starts, through a
// StateVisitor. Resetting the show and taking a snapshot of it are two
// visitors over the same lists, so that a value added to a list is reset and
// compared without anyone listing it again. Main thread only.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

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
    // A value kept outside the show's variables (GL state, a decoder's place
    // in its stream): `read` tells it as text, `restart` puts it back to the
    // show's start.
    virtual void held(const char* name, const std::function<std::string()>& read,
                      const std::function<void()>& restart) = 0;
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

// Numbers as a snapshot writes them, separated by spaces: a held value's text.
std::string floatsText(const float* values, size_t count);

// A list of values: a module's, or the whole show's.
using StateList = std::function<void(StateVisitor&)>;
// Puts every value `list` names back to its start.
void resetState(const StateList& list);
// Every value `list` names as "group.name=value" lines in the list's order,
// floats to the last bit (hexadecimal), so that two snapshots compare line by line.
std::string snapshotState(const StateList& list);
