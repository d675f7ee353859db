// The show's reset: every value back to its start.
#include "state/state.h"

namespace {

// Names and groups are ignored, since a reset needs only the start values.
class Reset final : public StateVisitor {
public:
    void value(const char*, int32_t& value, int32_t start) override { value = start; }
    void value(const char*, uint32_t& value, uint32_t start) override { value = start; }
    void value(const char*, int64_t& value, int64_t start) override { value = start; }
    void value(const char*, float& value, float start) override { value = start; }
    void value(const char*, double& value, double start) override { value = start; }
    void value(const char*, bool& value, bool start) override { value = start; }
    // GL's values have no variable to assign, so the entry's own function issues the call.
    void gl(const GlValue& value) override { value.restart(value); }
    void enter(const std::string&) override {}
    void leave() override {}
};

} // namespace

// An atomic can't bind to the visitor's bool&, so a plain copy is visited and then stored back,
// even when the visitor left it unchanged.
void visitValue(StateVisitor& visitor, const char* name, std::atomic<bool>& value, bool start) {
    bool plain = value.load();
    visitor.value(name, plain, start);
    value = plain;
}

void resetState(void (*list)(StateVisitor& visitor)) {
    Reset reset;
    list(reset);
}
