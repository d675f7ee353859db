// Seeks against a straight run: the show run frame by frame on the headless
// host's fixed 60 fps clock, its whole state noted just before chosen frames,
// then brought to each of those frames again by a seek, backwards from the
// run's end, and noted again. Every value must be the same: a seek replays
// the ticks, their draws, the fades and the motion exactly, and puts the
// decoder and the host's clock and device where the run had them.
#include "driver/driver.h"
#include "music/music.h"
#include "platform/headless/headless.h"
#include "scene/scene.h"

#include "support/fixtures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr double FPS = 60.0;
constexpr double MUSIC_SECONDS = 12.0;

// Every value of the show's state as text, one "name=value" a line, floats to
// the last bit (hexadecimal), so that two notes compare line by line.
std::string noteState() {
    std::ostringstream note;
    note << std::hexfloat;
    note << "decodedBytes=" << decodedBytes << "\nmusicLevel=" << musicLevel
         << "\nfadeInRequested=" << fadeInRequested << "\nfadeInDone=" << fadeInDone
         << "\nstreamEnded=" << streamEnded.load() << "\nmusicAtEnd=" << musicAtEnd
         << "\nshowFinished=" << showFinished << "\nplaybackStarted=" << playbackStarted
         << "\ntickIndex=" << beatState.tickIndex << "\nscenePeriod=" << beatState.scenePeriod
         << "\npulseEnabled=" << beatState.pulseEnabled
         << "\ncameraJumpsEnabled=" << beatState.cameraJumpsEnabled
         << "\ncameraTurnsEnabled=" << beatState.cameraTurnsEnabled
         << "\nspeedFactor=" << speedFactor << "\nshowClock=" << showClock
         << "\nsceneIndex=" << sceneIndex;
    for (int i = 0; i < 4; ++i) {
        note << "\ncubeColour" << i << "=" << cubeColour[i] << "\nletterColour" << i << "="
             << letterColour[i] << "\nclearColour" << i << "=" << clearColour[i];
    }
    for (int slot = 0; slot < SCENE_SLOTS; ++slot) {
        const SceneObject& object = *sceneSlots[slot].object;
        const ObjectPose pose = poseOf(object);
        note << "\nslot" << slot << ": angle=" << object.angle << " kickPeriod=" << object.kickPeriod
             << " altStyle=" << object.altStyle << " textureChoice=" << object.textureChoice
             << " kickSpeed=" << pose.kickSpeed << " spinSpeed=" << pose.spinSpeed
             << " position=" << pose.position[0] << "," << pose.position[1] << ","
             << pose.position[2];
    }
    const Scroller& s = scroller;
    note << "\nscrollIndex=" << s.scrollIndex << "\nscrollOffset=" << s.scrollOffset
         << "\nletterWireframe=" << s.letterWireframe;
    const Spinner* spinners[] = {&s.pitchSpin, &s.flipSpin, &s.yawSpin, &s.rollSpin};
    for (const Spinner* spinner : spinners) {
        note << "\nspinner: angle=" << spinner->angle << " speed=" << spinner->speed;
    }
    note << "\npulse: value=" << s.letterPulse.value << " decay=" << s.letterPulse.decay
         << "\ncamera: " << s.scrollerCamera.height << " " << s.scrollerCamera.depth << " "
         << s.scrollerCamera.yaw << " " << s.scrollerCamera.roll;
    note << "\ndecoder sample=" << ov_pcm_tell(&showMusic().decoder)
         << "\nhost frames=" << platform::headless::frameCount()
         << "\nhost audio start=" << platform::headless::audioStartMs();
    return note.str();
}

// The run's frames where a slip would show: the first, inside the fade-in,
// the frames around a tick, around the first scene change (tick 24), and the
// music's last second.
struct Target {
    const char* what;
    double seconds;
};
const Target TARGETS[] = {
    {"the first frame", 0.0},
    {"before the start gate", 1.2},
    {"inside the fade-in", 4.2},
    {"just before a scene change", 6.6},
    {"just after a scene change", 6.75},
    {"on a frame that runs a tick", 9.05},
    {"the music's last second", 12.9},
};

class ShowSeek : public ::testing::Test {
protected:
    void SetUp() override {
        support::copyShowData(dir.path());
        support::writeTestOgg(dir.file("zove.ogg"), MUSIC_SECONDS);
        platform::headless::Settings settings;
        settings.framesPerSecond = FPS;
        platform::headless::configure(settings);
    }

    support::TempDir dir;
};

TEST_F(ShowSeek, ReachesEachFrameWithTheStateOfAStraightRun) {
    support::WorkingDir inDir(dir.path());
    ASSERT_TRUE(startShow({DisplayMode::MODE_SWITCH, 64, 48}));
    std::map<int64_t, std::string> straight;
    for (const Target& target : TARGETS) {
        straight[std::llround(target.seconds * FPS)];
    }
    // Before frame 0, then after each frame: the state just before the next.
    int64_t next = 0;
    auto noteIfTarget = [&] {
        if (straight.count(next) > 0) {
            straight[next] = noteState();
        }
        ++next;
    };
    noteIfTarget();
    observeShow({{}, noteIfTarget});
    while (next <= straight.rbegin()->first && runFrame()) {
    }
    observeShow({});

    for (auto it = std::rbegin(TARGETS); it != std::rend(TARGETS); ++it) {
        SCOPED_TRACE(it->what);
        const int64_t frame = std::llround(it->seconds * FPS);
        ASSERT_FALSE(straight[frame].empty()) << "the straight run reached frame " << frame;
        EXPECT_EQ(seekShow(seekFrameAt(it->seconds)), frame);
        const std::vector<std::string> sought = support::lines(noteState());
        const std::vector<std::string> run = support::lines(straight[frame]);
        ASSERT_EQ(sought.size(), run.size());
        for (size_t i = 0; i < run.size(); ++i) {
            EXPECT_EQ(sought[i], run[i]);
        }
    }
    endShow();
}

} // namespace
