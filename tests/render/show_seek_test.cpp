// Seeks against a straight run: the show run frame by frame on the headless
// host's fixed 60 fps clock through every kind of scene (cube rows with and
// without their wire-frame style, the logo with and without its shell), its
// whole state noted just before chosen frames and each of those frames' pictures
// kept; then the show brought to each of those frames again by a seek, in both
// directions, its state held against the note and the frame drawn and held
// against the picture. The state is the show's own snapshot, every value of
// every module and the GL state drawing leaves, with the host's clock and
// device and the decoder's place.
#include "player/player.h"
#include "show/frame_step.h"
#include "show/show.h"
#include "music/music.h"
#include "platform/headless/headless.h"
#include "scene/scene.h"

#include "support/fixtures.h"
#include "support/headless_gl.h"
#include "support/show_snapshot.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>
#include <vector>

namespace {

constexpr double FPS = 60.0;
constexpr int WIDTH = 64;
constexpr int HEIGHT = 48;
// Long enough for every kind of scene (with the ticks' draws the logo first
// shows at 112 s, and with its shell at 145 s) and for the rules that start
// late: the camera's turns from tick 704, the background's colour and the
// letters' roll from tick 768 (166 s).
constexpr double MUSIC_SECONDS = 185.0;

// The show's snapshot with what the host and the decoder hold.
std::string noteState() {
    return support::snapshotShowState() + "host.frames=" + std::to_string(platform::headless::frameCount()) +
           "\nhost.audioStartMs=" + std::to_string(platform::headless::audioStartMs()) +
           "\nhost.buffersPlayed=" + std::to_string(platform::headless::audioBuffersPlayed()) +
           "\ndecoder.sample=" + std::to_string(ov_pcm_tell(&showMusic().decoder)) + "\n";
}

std::vector<uint8_t> picture() { return support::readPixels(0, 0, WIDTH, HEIGHT); }

enum class Kind { ROW, WIREFRAME_ROW, LOGO, LOGO_SHELL };
Kind sceneKind() {
    const SceneObject& shown = *sceneSlots[sceneIndex].object;
    if (sceneIndex < 2) {
        return shown.altStyle ? Kind::LOGO_SHELL : Kind::LOGO;
    }
    return shown.altStyle ? Kind::WIREFRAME_ROW : Kind::ROW;
}
const char* kindName(Kind kind) {
    switch (kind) {
    case Kind::ROW: return "a cube row";
    case Kind::WIREFRAME_ROW: return "a wire-frame cube row";
    case Kind::LOGO: return "the logo";
    case Kind::LOGO_SHELL: return "the logo with its shell";
    }
    return "";
}

// A frame the seeks go to: its state just before it, and its picture.
struct Noted {
    std::string what;
    std::string state;
    std::vector<uint8_t> picture;
};

// Frames where a slip would show: the first, before the start gate, inside
// the fade-in, around a scene change (tick 24) and a tick, a cube row with its
// shells and the scroller's letters on screen, and the music's last second;
// then, found on the way, a second into each kind of scene.
const std::map<int64_t, std::string> FIXED_TARGETS = {
    {0, "the first frame"},
    {72, "before the start gate"},
    {252, "inside the fade-in"},
    {396, "just before a scene change"},
    {405, "just after a scene change"},
    {543, "on a frame that runs a tick"},
    {1800, "a cube row with shells and the scroller's letters"},
    {11100, "the music's last second"},
};
constexpr int64_t INTO_A_SCENE = 60;

class ShowSeek : public ::testing::Test {
protected:
    // One straight run for every test: the whole show, a few minutes of
    // frames at this size.
    static void SetUpTestSuite() {
        data = new support::TempDir;
        support::copyShowData(data->path());
        support::writeTestOgg(data->file("zove.ogg"), MUSIC_SECONDS);
        platform::headless::Settings settings;
        settings.framesPerSecond = FPS;
        platform::headless::configure(settings);
        support::WorkingDir inDir(data->path());
        startPlayer({});
        ASSERT_TRUE(startShow({DisplayMode::MODE_SWITCH, WIDTH, HEIGHT}, 0.0));
        noted = new std::map<int64_t, Noted>;
        std::map<Kind, int64_t> firstSeen;
        int64_t next = 0;
        // Before frame 0, then after each frame: the state just before the next.
        auto noteBefore = [&] {
            if (musicAtEnd && musicEndFrame < 0) {
                musicEndFrame = next;
                (*noted)[next] = {"where the music ended", noteState(), {}};
            }
            const Kind kind = sceneKind();
            if (firstSeen.count(kind) == 0) {
                firstSeen[kind] = next;
            }
            const bool intoKind = firstSeen[kind] + INTO_A_SCENE == next;
            if (FIXED_TARGETS.count(next) > 0 || intoKind) {
                (*noted)[next] = {FIXED_TARGETS.count(next) > 0 ? FIXED_TARGETS.at(next)
                                                                : kindName(kind),
                                  noteState(), {}};
            }
        };
        noteBefore();
        observeShow({{}, [&] {
                         if (noted->count(next) > 0) {
                             (*noted)[next].picture = picture();
                         }
                         ++next;
                         noteBefore();
                     }});
        while (runFrame()) {
        }
        observeShow({});
        ASSERT_EQ(firstSeen.size(), 4u) << "the run showed every kind of scene";
        lastFrame = next - 1;
    }
    static void TearDownTestSuite() {
        endShow();
        delete noted;
        delete data;
    }

    // Seeks to `frame` and holds the state against the straight run's, then
    // draws the frame and holds its picture against the straight run's.
    static void seekAndCompare(int64_t frame) {
        const Noted& straight = noted->at(frame);
        SCOPED_TRACE(straight.what + " (frame " + std::to_string(frame) + ")");
        ASSERT_EQ(seekShow(frame, false), frame);
        const std::vector<std::string> sought = support::lines(noteState());
        const std::vector<std::string> run = support::lines(straight.state);
        ASSERT_EQ(sought.size(), run.size());
        for (size_t i = 0; i < run.size(); ++i) {
            EXPECT_EQ(sought[i], run[i]);
        }
        ASSERT_TRUE(runFrame());
        EXPECT_TRUE(picture() == straight.picture) << "the frame's picture";
    }

    static support::TempDir* data;
    static std::map<int64_t, Noted>* noted;
    static int64_t lastFrame;
    static int64_t musicEndFrame; // the first frame whose state has the music ended
};
support::TempDir* ShowSeek::data = nullptr;
std::map<int64_t, Noted>* ShowSeek::noted = nullptr;
int64_t ShowSeek::lastFrame = 0;
int64_t ShowSeek::musicEndFrame = -1;

TEST_F(ShowSeek, BackwardsFromTheEndEachFrameHasTheStateAndPictureOfTheStraightRun) {
    for (auto it = noted->rbegin(); it != noted->rend(); ++it) {
        seekAndCompare(it->first);
    }
}

TEST_F(ShowSeek, ForwardsAndToAndFroTheSame) {
    std::vector<int64_t> frames;
    for (const auto& [frame, note] : *noted) {
        frames.push_back(frame);
    }
    for (int64_t frame : frames) {
        seekAndCompare(frame);
    }
    // Far back and far ahead in turn.
    for (size_t i = 0; i < frames.size(); ++i) {
        seekAndCompare(frames[i % 2 == 0 ? i / 2 : frames.size() - 1 - i / 2]);
    }
}

// The logo leaves its last normal current and normalisation on, which the
// shells of the cube rows and the letters take their sphere map from: back
// before the first logo, GL must be as a straight run has it there.
TEST_F(ShowSeek, BackBeforeTheFirstLogoAfterDrawingItTheShellsLookAsInAStraightRun) {
    int64_t logoWithShell = -1;
    for (const auto& [frame, note] : *noted) {
        if (note.what == kindName(Kind::LOGO_SHELL)) {
            logoWithShell = frame;
        }
    }
    ASSERT_GE(logoWithShell, 0);
    ASSERT_EQ(seekShow(logoWithShell, false), logoWithShell);
    for (int i = 0; i < 10; ++i) {
        ASSERT_TRUE(runFrame());
    }
    ASSERT_LT(sceneIndex, 2) << "the logo was drawn";
    seekAndCompare(1800);
}

// Past the end of the music a seek stops where the music ended: the frame
// the fade-out starts from, as the straight run had it.
TEST_F(ShowSeek, PastTheEndLandsWhereTheMusicEnded) {
    ASSERT_GT(musicEndFrame, 11100);
    EXPECT_EQ(seekShow(lastFrame + 600, false), musicEndFrame);
    const std::vector<std::string> sought = support::lines(noteState());
    const std::vector<std::string> run = support::lines(noted->at(musicEndFrame).state);
    ASSERT_EQ(sought.size(), run.size());
    for (size_t i = 0; i < run.size(); ++i) {
        EXPECT_EQ(sought[i], run[i]);
    }
    EXPECT_TRUE(streamEnded);
    EXPECT_EQ(musicLevel, 1.0f) << "the fade-out starts from here";
}

} // namespace
