// The SDL hosts' reading of SDL's events, on SDL's own event queue (its
// dummy video driver): a held key, whose repeats come as presses without a
// release between, repeats only where it jumps, steps or sets the level;
// Escape and q and quit requests each count once; two close clicks are a
// double-click; the wheel sets the level.
#include "platform/sdl/sdl_common.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

class SdlEvents : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
        ASSERT_NE(SDL_SetVideoMode(64, 48, 0, 0), nullptr) << SDL_GetError();
    }
    static void TearDownTestSuite() { SDL_Quit(); }

    static void key(SDLKey sym, bool down) {
        SDL_Event event{};
        event.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        event.key.keysym.sym = sym;
        ASSERT_EQ(SDL_PushEvent(&event), 0);
    }
    // A key held for `repeats` repeats, then let go.
    static void held(SDLKey sym, int repeats) {
        for (int i = 0; i <= repeats; ++i) {
            key(sym, true);
        }
        key(sym, false);
    }
    static void button(uint8_t which, int x, int y) {
        SDL_Event event{};
        event.type = SDL_MOUSEBUTTONDOWN;
        event.button.button = which;
        event.button.x = uint16_t(x);
        event.button.y = uint16_t(y);
        ASSERT_EQ(SDL_PushEvent(&event), 0);
    }
};

// Each key pressed once asks for what a video player's key does, and
// nothing else.
TEST_F(SdlEvents, EachKeyAsksForItsOwnThing) {
    const auto with = [](void (*set)(platform::Input&)) {
        platform::Input input;
        set(input);
        return input;
    };
    const struct {
        SDLKey key;
        platform::Input input;
    } cases[] = {
        {SDLK_ESCAPE, with([](platform::Input& i) { i.escape = true, i.quitPresses = 1; })},
        {SDLK_q, with([](platform::Input& i) { i.escape = true, i.quitPresses = 1; })},
        {SDLK_SPACE, with([](platform::Input& i) { i.togglePause = true; })},
        {SDLK_RIGHT, with([](platform::Input& i) { i.seekSteps = 1; })},
        {SDLK_LEFT, with([](platform::Input& i) { i.seekSteps = -1; })},
        {SDLK_UP, with([](platform::Input& i) { i.longSeekSteps = 1; })},
        {SDLK_DOWN, with([](platform::Input& i) { i.longSeekSteps = -1; })},
        {SDLK_PAGEDOWN, with([](platform::Input& i) { i.chapterSteps = 1; })},
        {SDLK_PAGEUP, with([](platform::Input& i) { i.chapterSteps = -1; })},
        {SDLK_HOME, with([](platform::Input& i) { i.toStart = true; })},
        {SDLK_PERIOD, with([](platform::Input& i) { i.frameSteps = 1; })},
        {SDLK_COMMA, with([](platform::Input& i) { i.frameSteps = -1; })},
        {SDLK_s, with([](platform::Input& i) { i.screenshot = true; })},
        {SDLK_f, with([](platform::Input& i) { i.fullScreenPresses = 1; })},
        {SDLK_m, with([](platform::Input& i) { i.toggleMute = true; })},
        {SDLK_0, with([](platform::Input& i) { i.volumeSteps = 1; })},
        {SDLK_9, with([](platform::Input& i) { i.volumeSteps = -1; })},
        {SDLK_w, platform::Input{}},
    };
    for (const auto& c : cases) {
        EventReader reader;
        held(c.key, 0);
        platform::Input input;
        reader.read(input, true);
        EXPECT_TRUE(input == c.input) << SDL_GetKeyName(c.key);
    }
}

TEST_F(SdlEvents, AHeldKeyRepeatsOnlyWhereItJumpsStepsOrSetsTheLevel) {
    EventReader reader;
    held(SDLK_RIGHT, 3);
    held(SDLK_PERIOD, 2);
    held(SDLK_0, 1);
    held(SDLK_SPACE, 3); // four downs: one press, which pauses
    held(SDLK_f, 2);
    held(SDLK_s, 2);
    held(SDLK_PAGEDOWN, 2);
    platform::Input input;
    EXPECT_EQ(reader.read(input, true), 0);
    EXPECT_EQ(input.seekSteps, 4);
    EXPECT_EQ(input.frameSteps, 3);
    EXPECT_EQ(input.volumeSteps, 2);
    EXPECT_TRUE(input.togglePause);
    EXPECT_EQ(input.fullScreenPresses, 1);
    EXPECT_TRUE(input.screenshot);
    EXPECT_EQ(input.chapterSteps, 1);
}

TEST_F(SdlEvents, EachQuitKeyPressAndQuitRequestCountsOnce) {
    EventReader reader;
    held(SDLK_ESCAPE, 5);
    key(SDLK_q, true);
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    ASSERT_EQ(SDL_PushEvent(&quit), 0);
    platform::Input input;
    EXPECT_EQ(reader.read(input, true), 1) << "the quit request";
    EXPECT_TRUE(input.escape);
    EXPECT_EQ(input.quitPresses, 3) << "Escape once for all its repeats, q, the request";
}

TEST_F(SdlEvents, TwoCloseClicksAreADoubleClickAndTheWheelSetsTheLevel) {
    EventReader reader;
    button(SDL_BUTTON_LEFT, 10, 10);
    button(SDL_BUTTON_LEFT, 12, 11); // 2 and 1 pixels off, at once
    button(SDL_BUTTON_LEFT, 40, 40); // another place: a click of its own
    button(SDL_BUTTON_WHEELUP, 0, 0);
    button(SDL_BUTTON_WHEELUP, 0, 0);
    button(SDL_BUTTON_WHEELDOWN, 0, 0);
    platform::Input input;
    reader.read(input, true);
    EXPECT_EQ(input.fullScreenPresses, 1);
    EXPECT_EQ(input.volumeSteps, 1);

    // The page leaves its mouse to itself.
    button(SDL_BUTTON_LEFT, 10, 10);
    button(SDL_BUTTON_LEFT, 10, 10);
    button(SDL_BUTTON_WHEELUP, 0, 0);
    platform::Input page;
    reader.read(page, false);
    EXPECT_EQ(page.fullScreenPresses, 0);
    EXPECT_EQ(page.volumeSteps, 0);
}

} // namespace
