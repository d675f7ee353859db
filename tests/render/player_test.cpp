// The player's controls on the headless host, the viewer's keys a script of
// polls: a pause holds the show and draws nothing more until something
// changes, and changes nothing of the show's frames or sound; steps and
// jumps land on the frames of the grid the rules name, counted from the
// frame on show (the moment on show while the music keeps up with the
// frames, as it does on a steady clock: the music's start gate opens in
// frame 90, at 1500 ms; buffers of 1024 sample frames, 23.2200 ms, come due
// from there and each frame's swap plays those due by its end, so that the
// music the device has taken leads the frame on show by 17 to 40 ms); a
// screenshot is that frame as a straight run draws it; the held picture
// comes back in a new GL context; the level, mute, loop and a quit request
// while paused; the overlay and its two seconds.
#include "player/controls.h"
#include "player/player.h"
#include "music/music.h"
#include "platform/headless/headless.h"
#include "platform/png_file.h"
#include "scene/scene.h"

#include "support/fixtures.h"
#include "support/scripted_show.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using support::key;
using support::range;
using support::ScriptedShow;
using support::ScriptedShowSetup;

constexpr int WIDTH = 640;
constexpr int HEIGHT = 480;

// What the show was, as the observer saw each presented frame of it.
struct Seen {
    int64_t frame;
    float showClock;
    int32_t tickIndex;
    int32_t decodedBytes;
    float musicLevel;
    int64_t buffersPlayed;
    bool operator==(const Seen&) const = default;
};

class Watch {
public:
    Watch() {
        observeShow({{}, [this] {
                         // The frame of the grid the frames' clock stands on.
                         seen.push_back({frameAt(framesSeconds()), showClock,
                                         beatState.tickIndex, decodedBytes, musicLevel,
                                         platform::headless::audioBuffersPlayed()});
                     }});
    }
    ~Watch() { observeShow({}); }
    std::vector<Seen> seen;
};

std::string describe(const Seen& s) {
    return "frame " + std::to_string(s.frame) + " clock " + std::to_string(s.showClock) +
           " tick " + std::to_string(s.tickIndex) + " decoded " + std::to_string(s.decodedBytes) +
           " level " + std::to_string(s.musicLevel) + " buffers " +
           std::to_string(s.buffersPlayed);
}

// The first frame at which two runs differ, as a message; "" when none does.
std::string firstDifference(const std::vector<Seen>& a, const std::vector<Seen>& b) {
    for (size_t i = 0; i < std::min(a.size(), b.size()); ++i) {
        if (!(a[i] == b[i])) {
            return "at " + std::to_string(i) + ": " + describe(a[i]) + " against " +
                   describe(b[i]);
        }
    }
    return a.size() == b.size() ? "" : "lengths " + std::to_string(a.size()) + " and " +
                                           std::to_string(b.size());
}

// The frame each presented frame of the show was, in order.
std::vector<int64_t> framesOf(const std::vector<Seen>& seen) {
    std::vector<int64_t> frames;
    for (const Seen& s : seen) {
        frames.push_back(s.frame);
    }
    return frames;
}

ScriptedShowSetup setup(std::vector<platform::headless::ScriptedInput> script,
                        double musicSeconds = 40.0) {
    ScriptedShowSetup s;
    s.musicSeconds = musicSeconds;
    s.script = std::move(script);
    return s;
}

std::vector<uint8_t> pngPixels(const std::string& path) {
    RgbPicture picture;
    std::string error;
    EXPECT_TRUE(readPng(path, picture, error)) << path << ": " << error;
    // Top row first in the file, bottom first as GL reads.
    std::vector<uint8_t> rows;
    const size_t row = size_t(picture.width) * 3;
    for (int y = picture.height - 1; y >= 0; --y) {
        rows.insert(rows.end(), picture.pixels.begin() + long(size_t(y) * row),
                    picture.pixels.begin() + long(size_t(y + 1) * row));
    }
    return rows;
}

std::vector<std::string> screenshots(const ScriptedShow& show) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(show.folder().path())) {
        if (entry.path().extension() == ".png") {
            names.push_back(entry.path().filename().string());
        }
    }
    std::sort(names.begin(), names.end());
    return names;
}

// Space at poll 200 holds frame 200; from there the host's clock counts a
// frame each poll, drawn or not, and the overlay, shown from 3333 ms, is
// over at 5333 ms, poll 320. Space at poll 500 goes on.
TEST(Player, APauseHoldsTheShowAndDrawsOnlyWhenItsPictureChanges) {
    std::string played, straightPlayed;
    std::vector<Seen> paused, straight;
    {
        ScriptedShowSetup s = setup({{200, key("space")}, {500, key("space")}});
        s.audioSink = [&](const uint8_t* bytes, int len, double) {
            played.append(reinterpret_cast<const char*>(bytes), size_t(len));
        };
        ScriptedShow show(s);
        Watch watch;
        ASSERT_TRUE(show.runUntilPoll(201));
        EXPECT_EQ(show.presented(), 201) << "the frame the pause holds";
        const size_t soundAtPause = played.size();
        ASSERT_TRUE(show.runUntilPoll(320));
        EXPECT_EQ(show.presented(), 201) << "nothing drawn while the overlay lasts";
        ASSERT_TRUE(show.runUntilPoll(321));
        EXPECT_EQ(show.presented(), 202) << "the held picture again, the overlay gone";
        ASSERT_TRUE(show.runUntilPoll(500));
        EXPECT_EQ(show.presented(), 202) << "nothing more until the key";
        EXPECT_EQ(played.size(), soundAtPause) << "the sound held";
        ASSERT_TRUE(show.runUntilPoll(700));
        paused = watch.seen;
    }
    {
        ScriptedShowSetup s = setup({});
        s.audioSink = [&](const uint8_t* bytes, int len, double) {
            straightPlayed.append(reinterpret_cast<const char*>(bytes), size_t(len));
        };
        ScriptedShow show(s);
        Watch watch;
        ASSERT_TRUE(show.runUntilPoll(paused.size()));
        straight = watch.seen;
    }
    // 700 polls less the 299 spent paused: frames 0 to 400, each as a
    // straight run has it, its sound played by the same frame.
    EXPECT_EQ(framesOf(paused), range(0, 400));
    EXPECT_EQ(firstDifference(paused, straight), "") << "the pause changed the show";
    EXPECT_TRUE(played == straightPlayed) << "the pause changed the sound";
}

// From 30 s (frame 1800) five frames play; at poll 5 frame 1804 is on show
// (the music, 1231 buffers due by 30083.3 ms, 30.0838 s, leading it by 18
// ms). '.' holds 1805; '.' 1806; ',' twice 1804.
TEST(Player, StepsHoldFramesOfTheGridAndScreenshotsAreThemToTheByte) {
    std::vector<std::string> names;
    std::vector<std::vector<uint8_t>> shots;
    {
        ScriptedShowSetup s = setup({{5, key("period")},
                                     {10, key("s")},
                                     {15, key("period")},
                                     {20, key("s")},
                                     {25, key("comma")},
                                     {30, key("comma")},
                                     {35, key("s")}});
        s.startSeconds = 30.0;
        ScriptedShow show(s);
        ASSERT_TRUE(show.runUntilPoll(40));
        names = screenshots(show);
        for (const std::string& name : names) {
            shots.push_back(pngPixels(show.folder().file(name)));
        }
    }
    // 1804 / 60 = 30.067 s, 1805: 30.083 s, 1806: 30.100 s.
    ASSERT_EQ(names, (std::vector<std::string>{"vyx-0m30.067s.png", "vyx-0m30.083s.png",
                                               "vyx-0m30.100s.png"}));
    const int64_t frames[] = {1804, 1805, 1806};
    for (size_t i = 0; i < names.size(); ++i) {
        EXPECT_TRUE(shots[i] == support::straightRunPicture(frames[i], WIDTH, HEIGHT))
            << names[i] << " is not frame " << frames[i] << " as a straight run draws it";
    }
}

// Right at poll 300, after frames 0 to 299: frame 299 on show (the music,
// the buffers due by 300 x 1000/60 = 5000 ms, 151, ending 5.0062 s into the
// show, leads it by 23 ms); 10 s on is frame 899. After frames 899 to 998,
// Left at poll 400 from frame 998 (the music 30 ms ahead): frame 398. After
// frames 398 to 447, Up at poll 450 (18 ms): frame 4047. After frames 4047
// to 4056, Down at poll 460 (30 ms): frame 456. After frames 456 to 465,
// Home at poll 470: frame 0.
TEST(Player, JumpsLandOnTheFrameTheirSecondsFromTheMusicName) {
    ScriptedShow show(setup({{300, key("Right")},
                             {400, key("Left")},
                             {450, key("Up")},
                             {460, key("Down")},
                             {470, key("Home")}},
                            150.0));
    Watch watch;
    ASSERT_TRUE(show.runUntilPoll(480));
    std::vector<int64_t> expected = range(0, 299);
    for (const auto& [first, last] : std::vector<std::pair<int64_t, int64_t>>{
             {899, 998}, {398, 447}, {4047, 4056}, {456, 465}, {0, 9}}) {
        const std::vector<int64_t> part = range(first, last);
        expected.insert(expected.end(), part.begin(), part.end());
    }
    EXPECT_EQ(framesOf(watch.seen), expected);
}

// A jump while paused holds the frame it lands on, drawn as a straight run
// draws it: Space at poll 300 holds frame 300, its sound stopping once it is
// presented (the music 29 ms ahead of it); Right then holds frame 900. Its
// overlay is over at poll 430.
TEST(Player, AJumpWhilePausedHoldsTheFrameItLandsOn) {
    std::vector<uint8_t> held;
    {
        ScriptedShow show(setup({{300, key("space")}, {310, key("Right")}}));
        ASSERT_TRUE(show.runUntilPoll(431));
        held = show.picture();
    }
    EXPECT_TRUE(held == support::straightRunPicture(900, WIDTH, HEIGHT));
}

// Paused at poll 600 on frame 600 (the music 22 ms ahead of it), f at poll
// 800 takes the whole 800x600 desktop in a new GL context and holds frame 600
// there, once no other f has come for 150 ms (9 frames: at poll 809); f
// again, the 640x480 window and frame 600 in it. The pause's overlay is over
// by then.
TEST(Player, TheHeldPictureComesBackInANewContext) {
    ScriptedShowSetup s = setup({{600, key("space")}, {800, key("f")}, {820, key("f")}});
    s.desktopWidth = 800;
    s.desktopHeight = 600;
    std::vector<uint8_t> wholeScreen, window;
    {
        ScriptedShow show(s);
        ASSERT_TRUE(show.runUntilPoll(809));
        ASSERT_EQ(showWindow().width, WIDTH) << "f waits for the next";
        ASSERT_TRUE(show.runUntilPoll(810));
        ASSERT_EQ(showWindow().width, 800);
        wholeScreen = show.picture();
        ASSERT_TRUE(show.runUntilPoll(830));
        ASSERT_EQ(showWindow().width, WIDTH);
        window = show.picture();
    }
    EXPECT_TRUE(wholeScreen == support::straightRunPicture(600, 800, 600));
    EXPECT_TRUE(window == support::straightRunPicture(600, WIDTH, HEIGHT));
}

// Every press of f counts, and presses close together are one: two end where
// they started, three switch once.
TEST(Player, QuickPressesOfFCountTogether) {
    ScriptedShowSetup s = setup({{100, key("f")}, {101, key("f")}, // there and back
                                 {200, key("f")}, {202, key("f")}, {204, key("f")}});
    s.desktopWidth = 800;
    s.desktopHeight = 600;
    ScriptedShow show(s);
    ASSERT_TRUE(show.runUntilPoll(190));
    EXPECT_EQ(showWindow().width, WIDTH) << "two presses";
    EXPECT_EQ(showWindow().contexts, 1) << "and no switch at all";
    ASSERT_TRUE(show.runUntilPoll(300));
    EXPECT_EQ(showWindow().width, 800) << "three presses";
    EXPECT_EQ(showWindow().contexts, 2) << "one switch";
}

// The level the device is given: 20 % at the start; 9 twice, 0 %; 0 once,
// 10 %; m, nothing; m, 10 % again; m, nothing; 0 while muted, 20 % and
// sound again.
TEST(Player, NineZeroAndMSetTheDevicesLevel) {
    ScriptedShowSetup s = setup({{10, key("9")},
                                 {11, key("9")},
                                 {12, key("0")},
                                 {13, key("m")},
                                 {14, key("m")},
                                 {15, key("m")},
                                 {16, key("0")}});
    s.player.volume = 20;
    ScriptedShow show(s);
    const std::vector<std::pair<int64_t, int>> levels = {
        {10, 20}, {11, 10}, {12, 0}, {13, 10}, {14, 0}, {15, 10}, {16, 0}, {17, 20}};
    for (const auto& [poll, level] : levels) {
        ASSERT_TRUE(show.runUntilPoll(poll));
        EXPECT_EQ(platform::headless::volume(), level) << "before poll " << poll;
    }
}

// --loop: a show of 3 s of music (over near frame 600, once its fade-in is
// done and its fade-out after) played again from frame 0 each time, until
// Escape; without it the show ends.
TEST(Player, LoopPlaysTheShowAgainUntilAQuitRequest) {
    {
        ScriptedShowSetup s = setup({{1900, key("Escape")}}, 3.0);
        s.player.loop = true;
        ScriptedShow show(s);
        Watch watch;
        show.runToEnd();
        const std::vector<int64_t> frames = framesOf(watch.seen);
        EXPECT_EQ(std::count(frames.begin(), frames.end(), 0), 4) << "frame 0 again after each end";
        EXPECT_GT(frames.size(), 1900u);
    }
    ScriptedShow once(setup({}, 3.0));
    EXPECT_FALSE(once.runUntilPoll(1900)) << "without --loop the show ends";
}

// One Escape keeps the show's rule, its fade-out's 201 frames; a second ends
// the show at once, the poll it comes in drawing nothing more.
TEST(Player, ASecondQuitRequestEndsTheShowAtOnce) {
    ScriptedShow show(setup({{600, key("Escape")}, {610, key("Escape")}}));
    Watch watch;
    EXPECT_FALSE(show.runUntilPoll(700)) << "over";
    EXPECT_EQ(framesOf(watch.seen), range(0, 609));
    EXPECT_GT(watch.seen.back().musicLevel, 0.9f) << "not faded out";
}

// Escape while paused: the show goes on, fades out in 201 frames and ends.
TEST(Player, AQuitRequestWhilePausedFadesTheShowOut) {
    ScriptedShow show(setup({{600, key("space")}, {650, key("Escape")}}));
    Watch watch;
    show.runToEnd();
    ASSERT_FALSE(watch.seen.empty());
    EXPECT_EQ(watch.seen.back().musicLevel, 0.0f);
    // Frames 0 to 600 before; from poll 650 frame 601 on, the fade's 201
    // frames, the last at level 0.
    EXPECT_EQ(framesOf(watch.seen), range(0, 601 + 200));
}

// The overlay over the held picture's lower left corner: a dark backdrop
// with white on it while it lasts, the picture as it was once it is over.
TEST(Player, TheOverlayLastsTwoSecondsOverThePicture) {
    std::vector<uint8_t> withOverlay, stillOn, held;
    {
        ScriptedShow show(setup({{300, key("space")}}));
        ASSERT_TRUE(show.runUntilPoll(301));
        withOverlay = show.picture();
        ASSERT_TRUE(show.runUntilPoll(420));
        stillOn = show.picture();
        ASSERT_TRUE(show.runUntilPoll(421));
        held = show.picture();
    }
    EXPECT_TRUE(stillOn == withOverlay) << "nothing drawn for two seconds";
    EXPECT_TRUE(held == support::straightRunPicture(300, WIDTH, HEIGHT)) << "the held frame";
    // The line's box from the corner: 24 + 10 margin and padding of a
    // 768-pixel picture, at 480 pixels 0.625 of that.
    int differing = 0, white = 0;
    for (int y = 15; y < 40; ++y) {
        for (int x = 15; x < 200; ++x) {
            const size_t at = (size_t(y) * WIDTH + size_t(x)) * 3;
            differing += withOverlay[at] != held[at] ? 1 : 0;
            white += withOverlay[at] > 200 && withOverlay[at + 1] > 200 ? 1 : 0;
        }
    }
    EXPECT_GT(differing, 1000) << "the backdrop";
    EXPECT_GT(white, 50) << "the time written on it";
    for (size_t at = 0; at < withOverlay.size(); ++at) {
        const size_t x = (at / 3) % WIDTH, y = (at / 3) / WIDTH;
        if (y >= 60) {
            ASSERT_EQ(withOverlay[at], held[at]) << "above the line, at " << x << "," << y;
        }
    }
}

// Where the show stands as the overlay writes it, for music of 40 s (which
// ends in frame 2489; its fade-out's 201 frames end the show with frame
// 2690: 2691 frames, 44.85 s): at 31.85 s (frame 1911) playing, the whole
// seconds passed; paused on frame 1911, stepped to from frame 1910, the
// millisecond and the frame.
TEST(Player, TheOverlayGivesTheSecondPlayingAndTheFramePaused) {
    std::string playing, paused;
    {
        ScriptedShowSetup s = setup({});
        s.startSeconds = 31.85;
        ScriptedShow show(s);
        ASSERT_TRUE(show.runUntilPoll(1));
        playing = placeText();
    }
    {
        ScriptedShowSetup s = setup({{3, key("period")}});
        s.startSeconds = 31.8;
        ScriptedShow show(s);
        ASSERT_TRUE(show.runUntilPoll(4));
        paused = placeText();
    }
    EXPECT_EQ(playing, "0:31 / 0:44");
    EXPECT_EQ(paused, "0:31.850 / 0:44  frame 1911");
}

// s twice on one frame: the second picture is NAME-2.png, the first left as
// it was, both the frame; the overlay says what became of each.
TEST(Player, ASecondScreenshotOfAFrameIsSavedBesideTheFirst) {
    std::vector<std::string> names;
    std::vector<std::vector<uint8_t>> shots;
    std::vector<uint8_t> saying, held;
    {
        ScriptedShowSetup s = setup({{5, key("period")}, {200, key("s")}, {400, key("s")}});
        s.startSeconds = 30.0;
        ScriptedShow show(s);
        ASSERT_TRUE(show.runUntilPoll(200));
        held = show.picture();
        ASSERT_TRUE(show.runUntilPoll(201));
        saying = show.picture();
        ASSERT_TRUE(show.runUntilPoll(401));
        names = screenshots(show);
        for (const std::string& name : names) {
            shots.push_back(pngPixels(show.folder().file(name)));
        }
    }
    ASSERT_EQ(names, (std::vector<std::string>{"vyx-0m30.083s-2.png", "vyx-0m30.083s.png"}));
    const std::vector<uint8_t> frame = support::straightRunPicture(1805, WIDTH, HEIGHT);
    EXPECT_TRUE(shots[0] == frame);
    EXPECT_TRUE(shots[1] == frame);
    // The message's line stands above the place's, from 62 pixels up.
    int differing = 0;
    for (int y = 62; y < 90; ++y) {
        for (int x = 15; x < 300; ++x) {
            const size_t at = (size_t(y) * WIDTH + size_t(x)) * 3;
            differing += saying[at] != held[at] ? 1 : 0;
        }
    }
    EXPECT_GT(differing, 1000) << "saved NAME written over the picture";
}

// Right as the host reads a held key, a press each poll it repeats in: each
// one jumps 10 s on from the frame on show.
TEST(Player, ARepeatedKeyJumpsWithEachRepeat) {
    ScriptedShow show(setup(
        {{300, key("Right")}, {302, key("Right")}, {304, key("Right")}}, 150.0));
    Watch watch;
    ASSERT_TRUE(show.runUntilPoll(306));
    std::vector<int64_t> expected = range(0, 299);
    for (int64_t frame : {899, 900, 1500, 1501, 2101, 2102}) {
        expected.push_back(frame);
    }
    EXPECT_EQ(framesOf(watch.seen), expected);
}

// Muted, what a sound card plays ramps from the music down to silence over
// the first 220 frames of the next buffer (frame i at 1 - (i + 1) / 220) and
// stays silent; the show's own bytes go on as they were.
TEST(Player, MuteRampsTheSoundDownWithoutAClick) {
    std::vector<std::string> made, heard;
    ScriptedShowSetup s = setup({{300, key("m")}});
    s.audioSink = [&](const uint8_t* bytes, int len, double) {
        made.emplace_back(reinterpret_cast<const char*>(bytes), size_t(len));
    };
    s.heardSink = [&](const uint8_t* bytes, int len, double) {
        heard.emplace_back(reinterpret_cast<const char*>(bytes), size_t(len));
    };
    ScriptedShow show(s);
    ASSERT_TRUE(show.runUntilPoll(300));
    const size_t before = made.size();
    ASSERT_TRUE(show.runUntilPoll(320));
    ASSERT_EQ(heard.size(), made.size());
    ASSERT_GT(made.size(), before + 2);
    for (size_t i = 0; i < before; ++i) {
        ASSERT_EQ(heard[i], made[i]) << "buffer " << i << " played as made";
    }
    // The first buffer played after the key: the ramp, then silence.
    const std::string& ramp = made[before];
    for (size_t at = 0; at + 1 < ramp.size(); at += 2) {
        int16_t sample, out;
        std::memcpy(&sample, ramp.data() + at, 2);
        std::memcpy(&out, heard[before].data() + at, 2);
        const int frame = int(at / 4);
        const double gain = frame >= 219 ? 0.0 : 1.0 - double(frame + 1) / 220.0;
        ASSERT_EQ(out, int16_t(double(sample) * gain)) << "frame " << frame;
    }
    for (size_t i = before + 1; i < heard.size(); ++i) {
        ASSERT_EQ(heard[i], std::string(heard[i].size(), '\0')) << "buffer " << i << " silent";
    }
}

// The chapters as a straight run draws them: a beat tick's new scene shows
// from the frame after it. Page Down at poll 5 from 30 s goes to the first
// frame of the next one; Page Up just into it, to the one before.
TEST(Player, PageDownAndUpGoToTheChaptersFirstFrames) {
    std::vector<int64_t> starts; // every frame a new scene shows from
    {
        ScriptedShow straight(setup({}));
        int32_t scene = sceneIndex;
        observeShow({{}, [&] {
                         if (sceneIndex != scene) {
                             scene = sceneIndex;
                             starts.push_back(frameAt(framesSeconds()) + 1);
                         }
                     }});
        ASSERT_TRUE(straight.runUntilPoll(2400));
        observeShow({});
    }
    const auto next = std::find_if(starts.begin(), starts.end(), [](int64_t f) { return f > 1804; });
    ASSERT_NE(next, starts.end());
    ASSERT_NE(next, starts.begin());
    const int64_t ahead = *next, before = *(next - 1);
    ScriptedShowSetup s = setup({{5, key("Page_Down")}, {15, key("Page_Up")}});
    s.startSeconds = 30.0;
    ScriptedShow show(s);
    Watch watch;
    ASSERT_TRUE(show.runUntilPoll(20));
    std::vector<int64_t> expected = range(1800, 1804);
    for (const auto& part : {range(ahead, ahead + 9), range(before, before + 4)}) {
        expected.insert(expected.end(), part.begin(), part.end());
    }
    EXPECT_EQ(framesOf(watch.seen), expected);
}

} // namespace
