// A visitor over the show's state lists that writes each value down and
// reads GL's with the query its description names.
#include "support/show_snapshot.h"

#include "show/show_state.h"
#include "state/state.h"

#include <GL/gl.h>

#include <sstream>
#include <vector>

namespace support {

namespace {

// Turns a walk over a state list into comparable text. snapshotState hands a Snapshot to the list
// function, which calls value() or gl() for each entry and enter() and leave() around groups; each
// entry becomes one line in the stream. readGl fetches GL entries as floats, whatever their query,
// and cuts or zero-fills them to the entry's count. A GL context must be current whenever the list
// holds such entries.
std::vector<float> readGl(const GlValue& value) {
    std::vector<float> numbers(4, 0.0f);
    GLint integers[2] = {0, 0};
    switch (value.query) {
    case GlQuery::CAPABILITY:
        numbers[0] = glIsEnabled(value.target) ? 1.0f : 0.0f;
        break;
    case GlQuery::FLOATS:
        glGetFloatv(value.target, numbers.data());
        break;
    case GlQuery::INTEGERS:
        glGetIntegerv(value.target, &integers[0]);
        // A parameter of 0 means there is no second integer to ask for, and its slot stays 0.
        if (value.parameter != 0) {
            glGetIntegerv(value.parameter, &integers[1]);
        }
        numbers = {float(integers[0]), float(integers[1])};
        break;
    case GlQuery::MATERIAL:
        glGetMaterialfv(value.target, value.parameter, numbers.data());
        break;
    case GlQuery::LIGHT:
        glGetLightfv(value.target, value.parameter, numbers.data());
        break;
    case GlQuery::TEXTURE_GEN_MODE:
        glGetTexGeniv(GL_S, GL_TEXTURE_GEN_MODE, &integers[0]);
        glGetTexGeniv(GL_T, GL_TEXTURE_GEN_MODE, &integers[1]);
        numbers = {float(integers[0]), float(integers[1])};
        break;
    }
    // Slots the description doesn't count are dropped, so they never show up as differences: a
    // count of 1 keeps only the first number.
    numbers.resize(size_t(value.count));
    return numbers;
}

class Snapshot final : public StateVisitor {
public:
    // Decimal output at the default precision could print two neighbouring floats alike;
    // hexadecimal is exact, with 1.0 written as 0x1p+0.
    Snapshot() { text_ << std::hexfloat; }

    // The unnamed third argument plays no part in the snapshot, and the value is only read
    // although it arrives by reference.
    void value(const char* name, int32_t& value, int32_t) override { write(name, value); }
    void value(const char* name, uint32_t& value, uint32_t) override { write(name, value); }
    void value(const char* name, int64_t& value, int64_t) override { write(name, value); }
    void value(const char* name, float& value, float) override { write(name, value); }
    void value(const char* name, double& value, double) override { write(name, value); }
    void value(const char* name, bool& value, bool) override { write(name, value); }
    void gl(const GlValue& value) override {
        std::ostringstream numbers;
        // The format flag belongs to each stream, so this one needs its own.
        numbers << std::hexfloat;
        for (float number : readGl(value)) {
            numbers << ' ' << number;
        }
        // Every number brings a leading space, so a two-number entry reads "name= 0x1p+0 0x0p+0".
        write(value.name, numbers.str());
    }
    void enter(const std::string& group) override { groups_.push_back(group); }
    // Each leave() must match an earlier enter(), since popping an empty vector is undefined.
    void leave() override { groups_.pop_back(); }

    std::string text() const { return text_.str(); }

private:
    template <typename T> void write(const char* name, const T& value) {
        // Open groups are written outermost first: "a" and then "b" inside it give
        // "a.b.name=value".
        for (const std::string& group : groups_) {
            text_ << group << '.';
        }
        text_ << name << '=' << value << '\n';
    }

    std::ostringstream text_;
    std::vector<std::string> groups_;
};

} // namespace

std::string snapshotState(void (*list)(StateVisitor& visitor)) {
    Snapshot snapshot;
    list(snapshot);
    return snapshot.text();
}

std::string snapshotShowState() {
    return snapshotState(visitShowState);
}

} // namespace support
