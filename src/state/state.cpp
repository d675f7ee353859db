// The two walks over the show's state: back to the start, and written down.
#include "state/state.h"

#include <sstream>
#include <vector>

namespace {

class Reset final : public StateVisitor {
public:
    void value(const char*, int32_t& value, int32_t start) override { value = start; }
    void value(const char*, uint32_t& value, uint32_t start) override { value = start; }
    void value(const char*, int64_t& value, int64_t start) override { value = start; }
    void value(const char*, float& value, float start) override { value = start; }
    void value(const char*, double& value, double start) override { value = start; }
    void value(const char*, bool& value, bool start) override { value = start; }
    void held(const char*, const std::function<std::string()>&,
              const std::function<void()>& restart) override {
        restart();
    }
    void enter(const std::string&) override {}
    void leave() override {}
};

class Snapshot final : public StateVisitor {
public:
    Snapshot() { text_ << std::hexfloat; }

    void value(const char* name, int32_t& value, int32_t) override { write(name, value); }
    void value(const char* name, uint32_t& value, uint32_t) override { write(name, value); }
    void value(const char* name, int64_t& value, int64_t) override { write(name, value); }
    void value(const char* name, float& value, float) override { write(name, value); }
    void value(const char* name, double& value, double) override { write(name, value); }
    void value(const char* name, bool& value, bool) override { write(name, value); }
    void held(const char* name, const std::function<std::string()>& read,
              const std::function<void()>&) override {
        write(name, read());
    }
    void enter(const std::string& group) override { groups_.push_back(group); }
    void leave() override { groups_.pop_back(); }

    std::string text() const { return text_.str(); }

private:
    template <typename T> void write(const char* name, const T& value) {
        for (const std::string& group : groups_) {
            text_ << group << '.';
        }
        text_ << name << '=' << value << '\n';
    }

    std::ostringstream text_;
    std::vector<std::string> groups_;
};

} // namespace

void visitValue(StateVisitor& visitor, const char* name, std::atomic<bool>& value, bool start) {
    bool plain = value.load();
    visitor.value(name, plain, start);
    value = plain;
}

std::string floatsText(const float* values, size_t count) {
    std::ostringstream text;
    text << std::hexfloat;
    for (size_t i = 0; i < count; ++i) {
        text << (i > 0 ? " " : "") << values[i];
    }
    return text.str();
}

void resetState(const StateList& list) {
    Reset reset;
    list(reset);
}

std::string snapshotState(const StateList& list) {
    Snapshot snapshot;
    list(snapshot);
    return snapshot.text();
}
