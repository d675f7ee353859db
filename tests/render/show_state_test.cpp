// The show's reset on real GL: whatever drawing every kind of frame leaves
// behind, with every capability on besides, the reset brings each GL value
// of the show's state back to the value a new context has after start-up's
// view, the one a straight run starts from. A value put back wrong, or not at all, shows
// here whatever the frames after a seek draw.
#include "assets/assets.h"
#include "show/frame_step.h"
#include "show/picture.h"
#include "music/music.h"
#include "platform/headless/headless.h"
#include "platform/platform.h"
#include "scene/scene.h"
#include "scene/scene_objects.h"
#include "state/state.h"
#include "text/text.h"

#include "support/fixtures.h"
#include "support/show_snapshot.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <string>

namespace {

constexpr int WIDTH = 320;
constexpr int HEIGHT = 240;

// Every scene object in each of its styles and textures, the scroller in
// both of its, and the fade's black overlay: all the drawing a frame can do,
// under a background a tick has chosen.
void drawEveryKindOfFrame() {
    setUpView(WIDTH, HEIGHT);
    glClearColor(0.7f, 0.1f, 0.3f, 0.0f);
    for (int style = 0; style < 4; ++style) {
        for (int slot = 0; slot < SCENE_SLOTS; ++slot) {
            beginFrame();
            SceneObject& object = *sceneSlots[slot].object;
            object.altStyle = (style & 1) != 0;
            object.textureChoice = (style & 2) != 0 ? 2 : 1;
            object.advance(5.0f);
            object.draw();
            Scroller scroller;
            scroller.letterWireframe = (style & 1) != 0;
            scroller.step(1.0f);
            scroller.draw();
            musicLevel = 0.5f;
            drawFadeOverlay();
        }
    }
}

// Turns on every capability a GL list names, as drawing that left each on
// would: the show's own drawing turns blending and texture generation off
// again before it returns.
class TurnOnCapabilities final : public StateVisitor {
public:
    void value(const char*, int32_t&, int32_t) override {}
    void value(const char*, uint32_t&, uint32_t) override {}
    void value(const char*, int64_t&, int64_t) override {}
    void value(const char*, float&, float) override {}
    void value(const char*, double&, double) override {}
    void value(const char*, bool&, bool) override {}
    void gl(const GlValue& value) override {
        if (value.query == GlQuery::CAPABILITY) {
            glEnable(value.target);
        }
    }
    void enter(const std::string&) override {}
    void leave() override {}
};

TEST(ShowState, TheResetPutsGlBackAsStartUpLeavesANewContext) {
    platform::headless::configure({});
    ASSERT_TRUE(platform::init());
    ASSERT_TRUE(platform::openWindow(WIDTH, HEIGHT, 24, platform::WindowMode::FULL_SCREEN));
    // Nothing has been loaded or drawn yet: GL's own values, and the
    // background start-up gives the view.
    setUpView(WIDTH, HEIGHT);
    const std::string fresh = support::snapshotState(visitGlState);

    support::TempDir data;
    support::copyShowData(data.path());
    support::WorkingDir inData(data.path());
    const char* pictures[] = {"tile.bmp", "warppanel.bmp", "env.bmp", "font.bmp"};
    for (int slot = 1; slot <= 4; ++slot) {
        ASSERT_TRUE(loadTexture(slot, pictures[slot - 1]));
    }
    ASSERT_TRUE(loadFont());
    ASSERT_TRUE(loadModel(logoModel, "vyx.raw"));
    ASSERT_TRUE(loadModel(fattenedModel, "vyxfatten.raw"));
    createSceneObjects();
    drawEveryKindOfFrame();
    TurnOnCapabilities turnOn;
    visitGlState(turnOn);
    ASSERT_NE(support::snapshotState(visitGlState), fresh) << "the drawing left GL as it was";

    resetState(visitGlState);
    EXPECT_EQ(support::snapshotState(visitGlState), fresh);
    deleteSceneObjects();
    platform::shutdown();
}

} // namespace
