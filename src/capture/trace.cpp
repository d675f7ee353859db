// Each record reads the show's state lists, on the main thread, from the
// show's tick and frame hooks, so it sees exactly what the next frame draws
// with. A record's fields name values and groups of values of those lists by
// their paths: a value added to a traced group is traced without being named
// here, and a field whose path the lists no longer have stops the capture.
#include "capture/trace.h"

#include "show/show.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string_view>
#include <vector>

namespace {

// What a field writes of the values under its path.
enum class Shape {
    VALUE,       // the value at the path
    LIST,        // the values of the group at the path, as a list
    SLOTS,       // the value at the path in each scene slot ("scene.slotN."), as a list
    SLOTS_LISTS, // the group at the path in each scene slot, as a list of lists
};
struct Field {
    const char* name;
    const char* path;
    Shape shape;
};

// After the tick's own number and its frame.
constexpr Field TICK_FIELDS[] = {
    {"sceneIndex", "scene.sceneIndex", Shape::VALUE},
    {"scenePeriod", "sequencer.beatState.scenePeriod", Shape::VALUE},
    {"altStyle", "altStyle", Shape::SLOTS},
    {"textureChoice", "textureChoice", Shape::SLOTS},
    {"kickPeriod", "kickPeriod", Shape::SLOTS},
    {"kickSpeed", "kickSpeed", Shape::SLOTS},
    {"position", "position", Shape::SLOTS_LISTS},
    {"cubeColour", "scene.cubeColour", Shape::LIST},
    {"letterColour", "text.letterColour", Shape::LIST},
    {"clearColour", "scene.clearColour", Shape::LIST},
    {"letterWireframe", "sequencer.scroller.letterWireframe", Shape::VALUE},
    {"pulseEnabled", "sequencer.beatState.pulseEnabled", Shape::VALUE},
    {"cameraJumpsEnabled", "sequencer.beatState.cameraJumpsEnabled", Shape::VALUE},
    {"cameraTurnsEnabled", "sequencer.beatState.cameraTurnsEnabled", Shape::VALUE},
    {"letterPulseDecay", "sequencer.scroller.letterPulse.decay", Shape::VALUE},
    {"scrollerCamera", "sequencer.scroller.scrollerCamera", Shape::LIST},
};
// After the frame's number.
constexpr Field FRAME_FIELDS[] = {
    {"speedFactor", "frame.speedFactor", Shape::VALUE},
    {"showClock", "frame.showClock", Shape::VALUE},
    {"musicLevel", "music.musicLevel", Shape::VALUE},
    {"decodedBytes", "music.decodedBytes", Shape::VALUE},
    {"tickIndex", "sequencer.beatState.tickIndex", Shape::VALUE},
    {"sceneIndex", "scene.sceneIndex", Shape::VALUE},
};
constexpr const char* TICK_INDEX = "sequencer.beatState.tickIndex";
constexpr std::string_view SLOT_PREFIX = "scene.slot";

[[noreturn]] void missing(const std::string& path) {
    std::fprintf(stderr, "vyx-capture: the show's state has no %s to trace\n", path.c_str());
    std::abort();
}

// The state as read once, looked up by path.
class Values {
public:
    Values() : readings_(readShowState()) {}

    const StateReading::Value& at(const std::string& path) const {
        for (const StateReading& reading : readings_) {
            if (reading.path == path) {
                return reading.value;
            }
        }
        missing(path);
    }
    // The values of group `path`, in the lists' order.
    std::vector<const StateReading::Value*> group(const std::string& path) const {
        const std::string prefix = path + '.';
        std::vector<const StateReading::Value*> values;
        for (const StateReading& reading : readings_) {
            if (reading.path.starts_with(prefix)) {
                values.push_back(&reading.value);
            }
        }
        if (values.empty()) {
            missing(path);
        }
        return values;
    }
    // The scene slots' groups ("scene.slot0", ...), in the lists' order.
    std::vector<std::string> slots() const {
        std::vector<std::string> slots;
        for (const StateReading& reading : readings_) {
            if (!reading.path.starts_with(SLOT_PREFIX)) {
                continue;
            }
            std::string slot = reading.path.substr(0, reading.path.find('.', SLOT_PREFIX.size()));
            if (slots.empty() || slots.back() != slot) {
                slots.push_back(std::move(slot));
            }
        }
        return slots;
    }

private:
    std::vector<StateReading> readings_;
};

// One JSON object, built field by field. Floats are written in the shortest
// form that reads back as the same value of their own precision.
class JsonLine {
public:
    JsonLine() { text_ = "{"; }

    JsonLine& field(const char* name) {
        text_ += text_.size() > 1 ? ",\"" : "\"";
        text_ += name;
        text_ += "\":";
        return *this;
    }
    JsonLine& text(const char* value) {
        text_ += '"';
        text_ += value;
        text_ += '"';
        return *this;
    }
    JsonLine& number(int64_t value) {
        text_ += std::to_string(value);
        return *this;
    }
    JsonLine& value(const StateReading::Value& value) {
        std::visit([this](auto number) { write(number); }, value);
        return *this;
    }
    template <typename Each> JsonLine& list(size_t count, Each each) {
        text_ += '[';
        for (size_t i = 0; i < count; ++i) {
            if (i > 0) {
                text_ += ',';
            }
            each(i);
        }
        text_ += ']';
        return *this;
    }
    std::string finish() { return text_ + "}\n"; }

private:
    void write(int64_t value) { number(value); }
    void write(bool value) { text_ += value ? "true" : "false"; }
    template <typename Float> void write(Float value) {
        if (!std::isfinite(value)) {
            text_ += "null"; // JSON has no infinities; the show should never make one
            return;
        }
        char buffer[32];
        const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
        text_.append(buffer, result.ptr);
    }

    std::string text_;
};

void writeGroup(JsonLine& line, const Values& values, const std::string& path) {
    const auto group = values.group(path);
    line.list(group.size(), [&](size_t i) { line.value(*group[i]); });
}

template <size_t N>
std::string record(JsonLine& line, const Field (&fields)[N], const Values& values) {
    const std::vector<std::string> slots = values.slots();
    for (const Field& field : fields) {
        line.field(field.name);
        switch (field.shape) {
        case Shape::VALUE:
            line.value(values.at(field.path));
            break;
        case Shape::LIST:
            writeGroup(line, values, field.path);
            break;
        case Shape::SLOTS:
            line.list(slots.size(),
                      [&](size_t i) { line.value(values.at(slots[i] + '.' + field.path)); });
            break;
        case Shape::SLOTS_LISTS:
            line.list(slots.size(),
                      [&](size_t i) { writeGroup(line, values, slots[i] + '.' + field.path); });
            break;
        }
    }
    return line.finish();
}

} // namespace

bool TraceWriter::open(const std::string& path, const std::string& name, std::string& error) {
    return file_.open(path, name, error);
}

bool TraceWriter::writeTick(int64_t frame) {
    const Values values;
    JsonLine line;
    line.field("type").text("tick");
    line.field("tick").number(std::get<int64_t>(values.at(TICK_INDEX)) - 1);
    line.field("frame").number(frame);
    return writeLine(record(line, TICK_FIELDS, values));
}

bool TraceWriter::writeFrame(int64_t frame) {
    const Values values;
    JsonLine line;
    line.field("type").text("frame");
    line.field("frame").number(frame);
    return writeLine(record(line, FRAME_FIELDS, values));
}

bool TraceWriter::writeLine(const std::string& line) {
    return file_.write(line.data(), line.size());
}

bool TraceWriter::close(std::string& error) {
    return file_.close(error);
}
