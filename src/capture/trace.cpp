// Each record reads the show's globals directly, on the main thread, from the
// show's tick and frame hooks, so it sees exactly what the next frame draws with.
#include "capture/trace.h"

#include "show/show.h"
#include "music/music.h"
#include "scene/scene.h"
#include "text/text.h"

#include <charconv>
#include <cmath>

namespace {

// One JSON object, built field by field.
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
    JsonLine& number(float value) {
        if (!std::isfinite(value)) {
            text_ += "null"; // JSON has no infinities; the show should never make one
            return *this;
        }
        char buffer[32];
        const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
        text_.append(buffer, result.ptr);
        return *this;
    }
    JsonLine& boolean(bool value) {
        text_ += value ? "true" : "false";
        return *this;
    }
    template <typename Value> JsonLine& list(const Value* values, int count) {
        open();
        for (int i = 0; i < count; ++i) {
            separate(i);
            element(values[i]);
        }
        return close();
    }
    JsonLine& open() {
        text_ += '[';
        return *this;
    }
    JsonLine& separate(int index) {
        if (index > 0) {
            text_ += ',';
        }
        return *this;
    }
    JsonLine& close() {
        text_ += ']';
        return *this;
    }
    std::string finish() { return text_ + "}\n"; }

private:
    void element(bool value) { boolean(value); }
    void element(int32_t value) { number(int64_t(value)); }
    void element(float value) { number(value); }

    std::string text_;
};

template <typename Value, typename Read> void slotList(JsonLine& line, Read read) {
    Value values[SCENE_SLOTS];
    for (int slot = 0; slot < SCENE_SLOTS; ++slot) {
        values[slot] = read(*sceneSlots[slot].object);
    }
    line.list(values, SCENE_SLOTS);
}

} // namespace

bool TraceWriter::open(const std::string& path, const std::string& name, std::string& error) {
    return file_.open(path, name, error);
}

bool TraceWriter::writeTick(int64_t frame) {
    JsonLine line;
    line.field("type").text("tick");
    line.field("tick").number(int64_t(beatState.tickIndex - 1));
    line.field("frame").number(frame);
    line.field("sceneIndex").number(int64_t(sceneIndex));
    line.field("scenePeriod").number(int64_t(beatState.scenePeriod));
    line.field("altStyle");
    slotList<bool>(line, [](const SceneObject& object) { return object.altStyle; });
    line.field("textureChoice");
    slotList<int32_t>(line, [](const SceneObject& object) { return object.textureChoice; });
    line.field("kickPeriod");
    slotList<int32_t>(line, [](const SceneObject& object) { return object.kickPeriod; });
    line.field("kickSpeed");
    slotList<float>(line, [](const SceneObject& object) { return poseOf(object).kickSpeed; });
    line.field("position").open();
    for (int slot = 0; slot < SCENE_SLOTS; ++slot) {
        line.separate(slot).list(poseOf(*sceneSlots[slot].object).position, 3);
    }
    line.close();
    line.field("cubeColour").list(cubeColour, 4);
    line.field("letterColour").list(letterColour, 4);
    line.field("clearColour").list(clearColour, 4);
    line.field("letterWireframe").boolean(scroller.letterWireframe);
    line.field("pulseEnabled").boolean(beatState.pulseEnabled);
    line.field("cameraJumpsEnabled").boolean(beatState.cameraJumpsEnabled);
    line.field("cameraTurnsEnabled").boolean(beatState.cameraTurnsEnabled);
    line.field("letterPulseDecay").number(scroller.letterPulse.decay);
    const ScrollerCamera& camera = scroller.scrollerCamera;
    const float cameraValues[4] = {camera.height, camera.depth, camera.yaw, camera.roll};
    line.field("scrollerCamera").list(cameraValues, 4);
    return writeLine(line.finish());
}

bool TraceWriter::writeFrame(int64_t frame) {
    JsonLine line;
    line.field("type").text("frame");
    line.field("frame").number(frame);
    line.field("speedFactor").number(speedFactor);
    line.field("showClock").number(showClock);
    line.field("musicLevel").number(musicLevel);
    line.field("decodedBytes").number(int64_t(decodedBytes));
    line.field("tickIndex").number(int64_t(beatState.tickIndex));
    line.field("sceneIndex").number(int64_t(sceneIndex));
    return writeLine(line.finish());
}

bool TraceWriter::writeLine(const std::string& line) {
    return file_.write(line.data(), line.size());
}

bool TraceWriter::close(std::string& error) { return file_.close(error); }
