// The capture's trace records, read from the show's state lists: each field
// where the show keeps its value, in the record's own order and number forms.
#include "capture/trace.h"

#include "music/music.h"
#include "scene/scene.h"
#include "scene/scene_objects.h"
#include "show/show.h"
#include "state/state.h"
#include "support/fixtures.h"
#include "support/sequencer_fixture.h"
#include "text/text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

// Points a trace writer at a file in a temporary directory and hands back the text of the single
// record written there, so a test can compare whole lines.
class TraceTest : public support::SequencerFixture {
protected:
    support::TempDir dir;
    // Built from dir, so it has to stay declared after it: members are initialised in declaration
    // order.
    std::string path = dir.path() + "/t.jsonl";

    // What one record writes, alone in its file.
    std::string written(bool (TraceWriter::*record)(int64_t), int64_t frame) {
        TraceWriter trace;
        std::string error;
        // EXPECT rather than ASSERT, because ASSERT needs a function returning void and this one
        // returns the text.
        EXPECT_TRUE(trace.open(path, "t.jsonl", error)) << error;
        EXPECT_TRUE((trace.*record)(frame));
        EXPECT_TRUE(trace.close(error)) << error;
        return support::readFile(path);
    }
};

TEST_F(TraceTest, AFrameRecordGivesTheClocksAndTheMusic) {
    speedFactor = 0.25f;
    showClock = 1.5f;
    musicLevel = 0.1f; // not a binary fraction: the shortest form that reads back
    // 113310 + 5, so the record must show 113315.
    decodedBytes = 3 * 37770 + 5;
    // A frame record gives this index as it stands, 4, while a tick record gives the index less
    // one.
    beatState.tickIndex = 4;
    sceneIndex = 2;
    EXPECT_EQ(written(&TraceWriter::writeFrame, 7),
              "{\"type\":\"frame\",\"frame\":7,\"speedFactor\":0.25,\"showClock\":1.5,"
              "\"musicLevel\":0.1,\"decodedBytes\":113315,\"tickIndex\":4,\"sceneIndex\":2}\n");
}

TEST_F(TraceTest, ATickRecordGivesEverySlotsChoicesAndTheRulesValues) {
    beatState.tickIndex = 12; // the tick just run is 11
    beatState.scenePeriod = 17;
    beatState.pulseEnabled = true;
    // cameraJumpsEnabled is not set here, yet the record is expected to say false, so the test
    // relies on the fixture leaving it off.
    beatState.cameraTurnsEnabled = true;
    sceneIndex = 3;
    // Values grow with the slot, so an entry written in the wrong place shows: slot 3 gives
    // altStyle true, texture 13, kick period 7 and kick speed 1.5.
    for (int slot = 0; slot < SCENE_SLOTS; ++slot) {
        SceneObject& object = *sceneSlots[slot].object;
        object.altStyle = slot % 2 == 1;
        object.textureChoice = 10 + slot;
        object.kickPeriod = 2 * slot + 1;
        object.setKickSpeed(0.5f * float(slot));
        // The position is reached through the concrete type: slots 0 and 1 must hold logos and the
        // others cube rows, or the reference cast throws.
        float* position = slot < 2 ? dynamic_cast<LogoObject&>(object).position
                                   : dynamic_cast<CubeRow&>(object).position;
        position[0] = float(slot);
        position[1] = float(slot) + 0.5f;
        position[2] = -1.0f;
    }
    // Binary fractions throughout, so the expected digits are exact; the three colours differ, so
    // swapped lists would show.
    const float cube[4] = {0.5f, 0.25f, 0.125f, 1.0f};
    std::copy(cube, cube + 4, cubeColour);
    const float letters[4] = {0.0625f, 0.75f, 1.0f, 0.5f};
    std::copy(letters, letters + 4, letterColour);
    const float background[4] = {0.25f, 0.5f, 0.375f, 0.0f};
    std::copy(background, background + 4, clearColour);
    scroller.letterWireframe = true;
    scroller.letterPulse.decay = 0.875f;
    scroller.scrollerCamera = {1.0f, -2.0f, 3.5f, -4.25f};

    EXPECT_EQ(written(&TraceWriter::writeTick, 2000),
              "{\"type\":\"tick\",\"tick\":11,\"frame\":2000,\"sceneIndex\":3,\"scenePeriod\":17,"
              "\"altStyle\":[false,true,false,true,false,true],"
              "\"textureChoice\":[10,11,12,13,14,15],"
              "\"kickPeriod\":[1,3,5,7,9,11],"
              "\"kickSpeed\":[0,0.5,1,1.5,2,2.5],"
              "\"position\":[[0,0.5,-1],[1,1.5,-1],[2,2.5,-1],[3,3.5,-1],[4,4.5,-1],[5,5.5,-1]],"
              "\"cubeColour\":[0.5,0.25,0.125,1],\"letterColour\":[0.0625,0.75,1,0.5],"
              "\"clearColour\":[0.25,0.5,0.375,0],"
              "\"letterWireframe\":true,\"pulseEnabled\":true,\"cameraJumpsEnabled\":false,"
              "\"cameraTurnsEnabled\":true,\"letterPulseDecay\":0.875,"
              "\"scrollerCamera\":[1,-2,3.5,-4.25]}\n");
}

// A list with groups inside groups, GL's value among them.
int32_t count = 7;
// These values differ from the zeros and false passed beside them below, so a reading that gave
// those instead would fail.
float share = 0.5f;
bool on = true;
float corner[2] = {1.5f, -2.0f};
void visitSmallList(StateVisitor& visitor) {
    visitor.value("count", count, 0);
    {
        // Each group lasts until its scope closes, which is why "on", visited after the brace, has
        // no prefix.
        StateGroup outer(visitor, "outer");
        visitor.value("share", share, 0.0f);
        const GlValue light{"light", GlQuery::FLOATS, 0, 0, 1, {0.0f}, nullptr};
        visitor.gl(light);
        StateGroup inner(visitor, "inner");
        visitValues(visitor, "corner", corner, {0.0f, 0.0f});
    }
    visitor.value("on", on, false);
}

TEST(StateReading, NamesEachValueByItsGroupsAndKeepsItsKind) {
    const std::vector<StateReading> readings = readState(visitSmallList);
    // ASSERT stops the test here on a wrong count, before the fixed indexes below could run past
    // the end.
    ASSERT_EQ(readings.size(), 5u); // GL's value is not among them
    const std::vector<std::string> paths = {"count", "outer.share", "outer.inner.corner.0",
                                            "outer.inner.corner.1", "on"};
    for (size_t i = 0; i < readings.size(); ++i) {
        EXPECT_EQ(readings[i].path, paths[i]);
    }
    // std::get throws if the variant holds another kind, so these lines check the type too; the
    // int32_t count is held as int64_t.
    EXPECT_EQ(std::get<int64_t>(readings[0].value), 7);
    EXPECT_EQ(std::get<float>(readings[1].value), 0.5f);
    EXPECT_EQ(std::get<float>(readings[3].value), -2.0f);
    EXPECT_EQ(std::get<bool>(readings[4].value), true);
}

} // namespace
