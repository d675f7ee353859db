// A window nobody sees, on the headless host, the player's polls one a
// frame: while the window is hidden nothing is drawn or presented, yet the
// show moves on with its music, a frame a poll, its sound played as ever;
// shown again, it draws the moment it has reached exactly as a run whose
// window was never hidden draws it, its whole state (GL's included) the
// same; and a show whose music ends while hidden fades out and ends.
#include "player/player.h"
#include "music/music.h"
#include "scene/scene.h"

#include "support/scripted_show.h"
#include "support/show_snapshot.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

using support::range;
using support::ScriptedShow;
using support::ScriptedShowSetup;

// What one run did: the frames it presented (the frame of the grid each
// was), the sound its device played, and, at the end, its picture and state.
struct ShowRun {
    std::vector<int64_t> presented;
    std::vector<int32_t> sceneAt; // the object drawn, or skipped, each poll
    std::string sound;
    std::vector<uint8_t> picture;
    std::string state;
};

// The show from `startSeconds` until the host's poll `poll`.
ShowRun runTo(int64_t poll, const std::vector<platform::headless::HiddenPolls>& hidden,
              double musicSeconds, double startSeconds = 0.0) {
    ShowRun run;
    ScriptedShowSetup setup;
    setup.musicSeconds = musicSeconds;
    setup.startSeconds = startSeconds;
    setup.hidden = hidden;
    setup.audioSink = [&](const uint8_t* bytes, int len, double) {
        run.sound.append(reinterpret_cast<const char*>(bytes), size_t(len));
    };
    ScriptedShow show(setup);
    observeShow({{}, [&] { run.presented.push_back(frameAt(framesSeconds())); }});
    for (int64_t p = 1; p <= poll && show.runUntilPoll(p); ++p) {
        run.sceneAt.push_back(sceneIndex);
    }
    observeShow({});
    run.picture = show.picture();
    run.state = support::snapshotShowState();
    return run;
}

// From 110 s (frame 6600), hidden from poll 60 to poll 440 (frames 6660 to
// 7039): the first logos of the show (slots 0 and 1 from frame 6718) are
// drawn while nobody sees them, and a cube row's from frame 7027, whose
// shells, once the window is shown, draw with the normal and the state the
// last logo left.
TEST(HiddenWindow, DrawsNothingAndShownAgainDrawsWhatARunNeverHiddenDraws) {
    constexpr int64_t START = 6600, HIDDEN_FROM = 60, SHOWN_FROM = 440, END = 480;
    constexpr double MUSIC_SECONDS = 125.0;
    const double startSeconds = double(START) / platform::GRID_FRAMES_PER_SECOND;
    const ShowRun hidden = runTo(END, {{HIDDEN_FROM, SHOWN_FROM}}, MUSIC_SECONDS, startSeconds);
    const ShowRun seen = runTo(END, {}, MUSIC_SECONDS, startSeconds);

    std::vector<int64_t> expected = range(START, START + HIDDEN_FROM - 1);
    for (int64_t p = SHOWN_FROM; p < END; ++p) {
        expected.push_back(START + p);
    }
    EXPECT_EQ(hidden.presented, expected) << "a frame presented while hidden";
    EXPECT_EQ(seen.presented, range(START, START + END - 1));
    ASSERT_EQ(hidden.sceneAt, seen.sceneAt) << "the show moved otherwise while hidden";
    EXPECT_LT(hidden.sceneAt[SHOWN_FROM - 100], 2) << "no logo while hidden: nothing of GL's leftovers shows";
    EXPECT_EQ(hidden.sceneAt[SHOWN_FROM], 2) << "the window is shown on a cube row";
    EXPECT_TRUE(hidden.sound == seen.sound) << "the sound played otherwise while hidden";
    EXPECT_GT(hidden.sound.size(), size_t(7 * platform::AUDIO_BYTES_PER_SECOND));
    EXPECT_EQ(hidden.state, seen.state);
    EXPECT_TRUE(hidden.picture == seen.picture) << "shown again, the picture differs";
}

// 3 s of music: over, faded out and ended by about frame 600, all of it
// hidden from poll 30 on; its sound is the whole sound of a run that is seen.
TEST(HiddenWindow, AShowWhoseMusicEndsWhileHiddenFadesOutAndEnds) {
    const ShowRun hidden = runTo(100000, {{30, 100000}}, 3.0);
    const ShowRun seen = runTo(100000, {}, 3.0);
    EXPECT_EQ(hidden.presented, range(0, 29));
    EXPECT_EQ(hidden.sceneAt.size(), seen.sceneAt.size()) << "ended on another frame";
    EXPECT_LT(seen.sceneAt.size(), 1000u);
    EXPECT_TRUE(hidden.sound == seen.sound);
    EXPECT_EQ(musicLevel, 0.0f);
}

} // namespace
