// The show's reset, every value back to its start, and its reading.
#include "state/state.h"

#include <utility>

namespace {

// Two visitors serve the functions at the end: one overwrites each variable with its start, the
// other copies each current value into a vector under its dotted path. resetState and readState
// build a fresh visitor per call and hand it to the list, which decides what is visited and in
// what order.
class Reset final : public StateVisitor {
public:
    void value(const char*, int32_t& value, int32_t start) override { value = start; }
    void value(const char*, uint32_t& value, uint32_t start) override { value = start; }
    void value(const char*, int64_t& value, int64_t start) override { value = start; }
    void value(const char*, float& value, float start) override { value = start; }
    void value(const char*, double& value, double start) override { value = start; }
    void value(const char*, bool& value, bool start) override { value = start; }
    // GL holds this value, so there is no variable to assign; the record's own function puts it
    // back.
    void gl(const GlValue& value) override { value.restart(value); }
    void enter(const std::string&) override {}
    void leave() override {}
};

class Reading final : public StateVisitor {
public:
    // StateReading's variant has one integer type, so narrower integers are widened; a uint32_t of
    // 4294967295 stays positive.
    void value(const char* name, int32_t& value, int32_t) override { add(name, int64_t(value)); }
    void value(const char* name, uint32_t& value, uint32_t) override { add(name, int64_t(value)); }
    void value(const char* name, int64_t& value, int64_t) override { add(name, value); }
    void value(const char* name, float& value, float) override { add(name, value); }
    void value(const char* name, double& value, double) override { add(name, value); }
    void value(const char* name, bool& value, bool) override { add(name, value); }
    void gl(const GlValue&) override {}
    void enter(const std::string& group) override {
        // Each entry is a whole path: with "scene." on top, entering "slot3" pushes
        // "scene.slot3.", and leave() just drops it.
        prefixes_.push_back(prefixes_.back() + group + '.');
    }
    void leave() override { prefixes_.pop_back(); }

    std::vector<StateReading> values;

private:
    template <typename T> void add(const char* name, T value) {
        values.push_back({prefixes_.back() + name, value});
    }

    // Holds one entry from the start, so back() is valid outside any group; enter() and leave()
    // must stay paired.
    std::vector<std::string> prefixes_{""};
};

} // namespace

void visitValue(StateVisitor& visitor, const char* name, std::atomic<bool>& value, bool start) {
    // An atomic can't bind to bool&, so the visitor gets a plain copy, stored back whether or not
    // it changed.
    bool plain = value.load();
    visitor.value(name, plain, start);
    value = plain;
}

void resetState(void (*list)(StateVisitor& visitor)) {
    Reset reset;
    list(reset);
}

std::vector<StateReading> readState(void (*list)(StateVisitor& visitor)) {
    Reading reading;
    list(reading);
    // A member of a local isn't moved implicitly; without std::move the vector would be copied.
    return std::move(reading.values);
}
