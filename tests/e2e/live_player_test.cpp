// The player on the real vyx under Xvfb: what only a real X server and sound
// driver show. The keys reach SDL and do what they say to the sound the
// device plays (SDL's disk driver writes it): Space holds picture and sound
// and lets them go on where they stopped; the arrows jump the music by their
// seconds from where it stands; m, 9, 0 and --volume set the level of what
// the device plays only; q and Escape, or SIGTERM, end a show, paused or not;
// f switches the real window; s saves the window's own picture; --loop plays
// on. A show stopped with Ctrl+Z keeps its music's time. Everything the
// player decides is tested on the headless host (tests/render/player_test);
// here each test waits on what the show says or plays.
#include "platform/platform.h"
#include "platform/png_file.h"

#include "support/fixtures.h"
#include "support/live_show.h"
#include "support/played_music.h"
#include "support/screen.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cmath>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <functional>
#include <regex>
#include <sstream>
#include <thread>

namespace {

using support::LiveShow;

constexpr size_t BUFFER_BYTES = platform::AUDIO_BUFFER_BYTES;
constexpr double BUFFER_SECONDS = platform::AUDIO_BUFFER_MS / 1000.0;
// Where the music starts on the frame grid: the start gate's frame 90.
constexpr double MUSIC_START_SECONDS = 1.5;

class LivePlayer : public support::LiveShowTest {
protected:
    std::unique_ptr<LiveShow> start(const std::vector<std::string>& args = {},
                                    const support::LiveStart& how = {}) {
        return std::make_unique<LiveShow>(*xvfb, dir, args, how);
    }

    std::vector<size_t> music(const std::string& played) const {
        return support::musicBuffers(played, decoded);
    }

    // Whether the sound played ends in `buffers` silent buffers.
    static bool endsInSilence(const std::string& played, size_t buffers) {
        return played.size() >= buffers * BUFFER_BYTES &&
               support::silentFrom(played, played.size() - buffers * BUFFER_BYTES);
    }

    // The jumps of the music's buffers, in seconds: a pause's two faded
    // buffers, which leave out no music, are none.
    std::vector<double> jumps(const std::string& played) const {
        const std::vector<size_t> buffers = music(played);
        std::vector<double> found;
        for (size_t i = 1; i < buffers.size(); ++i) {
            const long step = long(buffers[i]) - long(buffers[i - 1]);
            if (step < 1 || step > 3) {
                found.push_back(double(step) * BUFFER_SECONDS);
            }
        }
        return found;
    }

    // How far the music stands into the show, by what the device has played:
    // its last buffer of the music and those faded after it, on from the
    // start gate's frame 90.
    double musicStands(const std::string& played) const {
        const std::vector<size_t> buffers = music(played);
        EXPECT_FALSE(buffers.empty());
        size_t at = 0; // where the last buffer of the music lies in what was played
        for (size_t i = 0; i + BUFFER_BYTES <= played.size(); i += BUFFER_BYTES) {
            if (!music(played.substr(i, BUFFER_BYTES)).empty()) {
                at = i;
            }
        }
        size_t faded = 0;
        for (size_t i = at + BUFFER_BYTES; i + BUFFER_BYTES <= played.size() &&
                                           !support::silentFrom(played.substr(i, BUFFER_BYTES), 0);
             i += BUFFER_BYTES) {
            ++faded;
        }
        return MUSIC_START_SECONDS + double(buffers.back() + 1 + faded) * BUFFER_SECONDS;
    }

    // The size of the show's window as the X server has it; 0 x 0 when none.
    std::pair<int, int> windowSize() const {
        for (const support::TopLevelWindow& window : support::topLevelWindows(xvfb->display())) {
            if (window.name == support::SHOW_CAPTION && window.mapped) {
                return {window.width, window.height};
            }
        }
        return {0, 0};
    }
    bool waitForWindowSize(int width, int height) const {
        for (int i = 0; i < 200; ++i) {
            if (windowSize() == std::make_pair(width, height)) {
                return true;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        return false;
    }
};

TEST_F(LivePlayer, SpaceHoldsPictureAndSoundAndLetsThemGoOnWhereTheyStopped) {
    prepare(40.0);
    auto show = start();
    ASSERT_TRUE(show->waitForMusic(decoded, 20));
    show->press("space");
    // The device plays silence while paused: once its last buffers of music
    // are out, the picture and the sound hold.
    ASSERT_TRUE(show->waitForSound([](const std::string& p) { return endsInSilence(p, 20); }));
    const support::ScreenImage before = support::grabScreen(xvfb->display());
    const size_t heldFrom = show->played().size();
    ASSERT_TRUE(show->waitForSound(
        [&](const std::string& p) { return p.size() >= heldFrom + 20 * BUFFER_BYTES; }));
    const support::ScreenImage after = support::grabScreen(xvfb->display());
    ASSERT_GT(before.width, 0);
    EXPECT_TRUE(before.rgb == after.rgb) << "the picture holds still";
    EXPECT_TRUE(support::silentFrom(show->played(), heldFrom)) << "in silence";

    show->press("space");
    ASSERT_TRUE(show->waitForMusic(decoded, 40));
    const support::ScreenImage moving = support::grabScreen(xvfb->display());
    EXPECT_FALSE(moving.rgb == after.rgb) << "the picture moved on again";
    show->end();
    // The buffer in hand when the pause came is played fading out, and the
    // sound fades in again as it goes on: those two are the music's own,
    // scaled, and the rest its buffers one after another.
    const std::vector<size_t> buffers = music(show->played());
    ASSERT_GT(buffers.size(), 60u);
    int skips = 0;
    for (size_t i = 1; i < buffers.size(); ++i) {
        if (buffers[i] != buffers[i - 1] + 1) {
            ++skips;
            EXPECT_LE(buffers[i], buffers[i - 1] + 3) << "the music went on where it stopped";
        }
    }
    EXPECT_LE(skips, 1) << "one pause";
}

// Each jump counted from where the music stood, to the nearest frame, give or
// take a buffer the device took meanwhile: Right 10 s on, Up a minute on,
// Down a minute back, Left 10 s back.
TEST_F(LivePlayer, TheArrowsJumpTheMusicByTheirSeconds) {
    prepare(150.0);
    auto show = start();
    ASSERT_TRUE(show->waitForMusic(decoded, 20));
    const std::vector<std::pair<const char*, double>> presses = {
        {"Right", 10.0}, {"Up", 60.0}, {"Down", -60.0}, {"Left", -10.0}};
    for (size_t i = 0; i < presses.size(); ++i) {
        show->press(presses[i].first);
        ASSERT_TRUE(show->waitForSound(
            [&](const std::string& p) { return jumps(p).size() == i + 1; }))
            << presses[i].first;
        ASSERT_TRUE(show->waitForMusic(decoded, 20));
    }
    show->end();
    const std::vector<double> found = jumps(show->played());
    ASSERT_EQ(found.size(), presses.size());
    for (size_t i = 0; i < presses.size(); ++i) {
        EXPECT_NEAR(found[i], presses[i].second, 0.1) << presses[i].first;
    }
}

// A viewer who pauses and then asks to leave expects the show to leave: it
// goes on, fades out and ends, whichever way the request comes; q as Escape.
TEST_F(LivePlayer, EscapeQOrSigtermEndTheShowPausedOrNot) {
    prepare(40.0);
    const struct {
        const char* name;
        bool paused;
        std::function<void(LiveShow&)> ask;
    } requests[] = {
        {"q", false, [](LiveShow& show) { show.press("q"); }},
        {"Escape, paused", true, [](LiveShow& show) { show.press("Escape"); }},
        {"SIGTERM, paused", true, [](LiveShow& show) { show.process().signal(SIGTERM); }},
    };
    for (const auto& request : requests) {
        SCOPED_TRACE(request.name);
        auto show = start();
        if (request.paused) {
            show->press("space");
            ASSERT_TRUE(show->waitForSound([](const std::string& p) { return endsInSilence(p, 5); }));
        }
        request.ask(*show);
        const support::ProcessResult result = show->process().wait(60.0);
        EXPECT_TRUE(result.exited) << "still running after 60 s";
        EXPECT_EQ(result.status, 0) << result.err;
    }
}

TEST_F(LivePlayer, FSwitchesBetweenAWindowAndTheWholeScreen) {
    prepare(40.0);
    auto show = start({"--window=640x480"});
    EXPECT_TRUE(waitForWindowSize(640, 480));
    show->press("f");
    EXPECT_TRUE(waitForWindowSize(1024, 768)) << "the whole screen";
    EXPECT_TRUE(support::waitForPicture(xvfb->display(), support::DARK, 30.0)) << "a picture";
    show->press("f");
    EXPECT_TRUE(waitForWindowSize(640, 480)) << "the window again";
    show->end();
}

// While muted the device plays zeros, the music going on underneath; after
// m again it plays the music's own bytes.
TEST_F(LivePlayer, MWritesSilenceThenTheMusicAgain) {
    prepare(40.0);
    auto show = start();
    ASSERT_TRUE(show->waitForMusic(decoded, 20));
    show->press("m");
    ASSERT_TRUE(show->waitForSound([](const std::string& p) { return endsInSilence(p, 40); }));
    show->press("m");
    ASSERT_TRUE(show->waitForMusic(decoded, 40));
    show->end();
    std::string kinds; // 'm' a buffer of the music, 's' a silent one, 'x' another
    const std::string raw = show->played();
    std::vector<size_t> indices;
    for (size_t at = 0; at + BUFFER_BYTES <= raw.size(); at += BUFFER_BYTES) {
        const std::string buffer = raw.substr(at, BUFFER_BYTES);
        const std::vector<size_t> found = music(buffer);
        kinds += !found.empty() ? 'm' : support::silentFrom(buffer, 0) ? 's' : 'x';
        if (!found.empty()) {
            indices.push_back(found[0]);
        }
    }
    // A buffer each way ramps the level, neither the music nor silence.
    EXPECT_TRUE(std::regex_search(kinds, std::regex("m{20,}x?s{40,}x?m{40,}"))) << kinds;
    for (size_t i = 1; i < indices.size(); ++i) {
        EXPECT_GT(indices[i], indices[i - 1]) << "the music went on while muted";
    }
}

// The music as the device plays it at `percent`: each sample times the
// cube of the percent's share (50 %: 0.125), towards zero.
std::vector<uint8_t> atLevel(const std::vector<uint8_t>& decoded, int percent) {
    const double share = percent / 100.0;
    const double gain = share * share * share;
    std::vector<uint8_t> scaled = decoded;
    for (size_t at = 0; at + 1 < scaled.size(); at += 2) {
        int16_t sample;
        std::memcpy(&sample, scaled.data() + at, 2);
        sample = int16_t(double(sample) * gain);
        std::memcpy(scaled.data() + at, &sample, 2);
    }
    return scaled;
}

// --volume 0 is silence and 50 an eighth of each sample; from 20 %, 9 twice
// is silence and 0 once the music at 10 %, a thousandth.
TEST_F(LivePlayer, TheLevelScalesOnlyWhatTheDevicePlays) {
    prepare(40.0);
    {
        auto show = start({"--volume", "0"});
        ASSERT_TRUE(show->waitForSound(
            [](const std::string& p) { return p.size() > 40 * BUFFER_BYTES; }));
        show->end();
        EXPECT_TRUE(support::silentFrom(show->played(), 0)) << "silence at 0 %";
    }
    const std::vector<uint8_t> halved = atLevel(decoded, 50);
    {
        auto show = start({"--volume=50"});
        ASSERT_TRUE(show->waitForMusic(halved, 40));
        show->end();
        const std::vector<size_t> buffers = support::musicBuffers(show->played(), halved);
        for (size_t i = 1; i < buffers.size(); ++i) {
            EXPECT_EQ(buffers[i], buffers[i - 1] + 1);
        }
    }
    const std::vector<uint8_t> tenth = atLevel(decoded, 10);
    auto show = start({"--volume", "20"});
    show->press("9");
    show->press("9");
    ASSERT_TRUE(show->waitForSound([](const std::string& p) { return endsInSilence(p, 40); }))
        << "9 twice from 20 %";
    show->press("0");
    ASSERT_TRUE(show->waitForMusic(tenth, 20)) << "0 once: the music at 10 %";
    show->end();
}

// Held, Right jumps again and again, 30 times a second after half a second
// (the X server's own repeats SDL leaves out): held 0.8 s, some 10 jumps,
// which 150 s of music hold.
TEST_F(LivePlayer, AHeldKeyRepeatsWhereItJumps) {
    prepare(150.0);
    auto show = start();
    ASSERT_TRUE(show->waitForMusic(decoded, 20));
    ASSERT_TRUE(support::xdotool(xvfb->display(), {"keydown", "Right"}));
    std::this_thread::sleep_for(std::chrono::milliseconds(800)); // the hold this test is about
    ASSERT_TRUE(support::xdotool(xvfb->display(), {"keyup", "Right"}));
    ASSERT_TRUE(show->waitForMusic(decoded, 10));
    EXPECT_GT(jumps(show->played()).size(), 1u) << "held Right jumps more than once";
    show->end();
}

// The class is vyx's whatever the program's file is called, where SDL would
// take the file's name.
TEST_F(LivePlayer, TheWindowIsVyxsAndTheWindowManagerMayResizeIt) {
    prepare(40.0);
    const std::string renamed = dir.file("show-under-another-name");
    std::filesystem::copy_file(VYX_BINARY, renamed);
    std::filesystem::permissions(renamed, std::filesystem::perms::owner_exec,
                                 std::filesystem::perm_options::add);
    support::LiveStart under;
    under.program = renamed;
    auto show = start({"--window=640x480"}, under);
    std::string className;
    bool sizeFixed = true;
    for (const support::TopLevelWindow& window : support::topLevelWindows(xvfb->display())) {
        if (window.name == support::SHOW_CAPTION) {
            className = window.className;
            sizeFixed = window.sizeFixed;
        }
    }
    EXPECT_EQ(className, "vyx") << "the desktop tells the window is vyx";
    // Without a window manager here, the X server resizes any window asked;
    // one would keep to the window's hints.
    EXPECT_FALSE(sizeFixed) << "its hints let a window manager resize and maximise it";
    ASSERT_TRUE(support::xdotool(xvfb->display(), {"search", "--name", support::SHOW_CAPTION,
                                                   "windowsize", "800", "400"}));
    ASSERT_TRUE(waitForWindowSize(800, 400));
    // 4:3 in 800 x 400 is 533 x 400, between bars of 133 and 134 pixels.
    int x = 0, y = 0;
    for (const support::TopLevelWindow& window : support::topLevelWindows(xvfb->display())) {
        if (window.name == support::SHOW_CAPTION) {
            x = window.x;
            y = window.y;
        }
    }
    ASSERT_TRUE(show->waitForSound([&](const std::string&) {
        const support::ScreenImage screen = support::grabScreen(xvfb->display());
        auto brightest = [&](int x0, int x1) {
            int most = 0;
            for (int row = y; row < y + 400; ++row) {
                for (int column = x + x0; column < x + x1; ++column) {
                    const uint8_t* pixel = &screen.rgb[(size_t(row) * screen.width + size_t(column)) * 3];
                    most = std::max({most, int(pixel[0]), int(pixel[1]), int(pixel[2])});
                }
            }
            return most;
        };
        return brightest(0, 133) <= support::DARK && brightest(667, 800) <= support::DARK &&
               brightest(140, 660) > support::DARK;
    })) << "the picture refitted, bars beside it";
    show->end();
}

// A double-click takes the whole screen, as f does.
TEST_F(LivePlayer, ADoubleClickSwitchesToTheWholeScreen) {
    prepare(40.0);
    auto show = start({"--window=640x480"});
    // The screen's centre is in the window wherever the SDL puts it: SDL 1.2
    // at the screen's corner, SDL 2 in its middle.
    ASSERT_TRUE(support::xdotool(xvfb->display(), {"mousemove", "512", "384"}));
    ASSERT_TRUE(support::xdotool(xvfb->display(), {"click", "--repeat", "2", "--delay", "80", "1"}));
    EXPECT_TRUE(waitForWindowSize(1024, 768)) << "the whole screen";
    show->end();
}

// One Escape keeps the show's rule, its fade-in then its fade-out; a second
// ends the show at once.
TEST_F(LivePlayer, ASecondEscapeEndsTheShowAtOnce) {
    prepare(40.0);
    auto show = start();
    show->press("Escape");
    ASSERT_TRUE(show->waitForMusic(decoded, 5)) << "the show goes on to fade out";
    const auto second = std::chrono::steady_clock::now();
    show->press("Escape");
    const support::ProcessResult result = show->process().wait(10.0);
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - second).count();
    EXPECT_TRUE(result.exited);
    EXPECT_EQ(result.status, 0);
    EXPECT_LT(seconds, 2.0) << "no fade";
}

// A frame-time log or a screenshots' folder that can't be written is a
// mistake in the options, said before any window opens.
TEST_F(LivePlayer, FilesThePlayerCantWriteAreRefusedAtTheStart) {
    prepare(40.0);
    const struct {
        std::vector<std::string> args;
        std::string message;
    } cases[] = {
        {{"--frame-times", "/nonexistent/x"},
         "vyx: cannot create /nonexistent/x: No such file or directory\n"},
        {{"--screenshot-dir", "/nonexistent"},
         "vyx: cannot save screenshots in /nonexistent: No such file or directory\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        std::vector<std::string> argv = {VYX_BINARY};
        argv.insert(argv.end(), c.args.begin(), c.args.end());
        const auto began = std::chrono::steady_clock::now();
        const support::ProcessResult result = support::runProcess(
            argv, dir.path(), support::showEnvironment(xvfb->display(), dir.file("audio.raw")));
        EXPECT_LT(std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count(),
                  2.0);
        EXPECT_EQ(result.status, 2);
        EXPECT_EQ(result.err, c.message);
        EXPECT_FALSE(std::filesystem::exists(dir.file("audio.raw"))) << "no device opened";
    }
}

// The frame a screenshot's name gives: its moment on the 60 fps grid.
int64_t frameOfName(const std::string& name) {
    std::smatch match;
    EXPECT_TRUE(std::regex_match(name, match, std::regex(R"(vyx-(\d+)m(\d\d\.\d{3})s\.png)")))
        << name;
    const double seconds = std::stod(match[1]) * 60.0 + std::stod(match[2]);
    return std::llround(seconds * 60.0);
}

// The name in a "vyx: saved NAME" line.
std::string savedName(const std::string& line) {
    const std::string lead = "vyx: saved ";
    EXPECT_EQ(line.rfind(lead, 0), 0u) << line;
    return line.substr(std::min(line.size(), lead.size()));
}

// The window's own picture held against vyx-capture's frame: the window's GL
// and the headless one can't give the same bytes (the headless pbuffer
// blends at 10 bits a channel and keeps 16 bits of depth, the window 8 and
// 32), so a byte may be off by one or two where layers blend, and a few more
// where near surfaces meet; a frame of another moment differs in most of its
// bytes. (On the headless host the two are the same to the byte.)
void expectCapturedFrame(const std::string& screenshot, const std::string& dataDir,
                         const std::string& outDir, int64_t frame) {
    const support::ProcessResult capture = support::runProcess(
        {VYX_CAPTURE_BINARY, "--data", dataDir, "--out", outDir, "--size", "640x480", "--start",
         std::to_string(double(frame) / 60.0), "--frames", "1", "--png-every", "1"},
        dataDir, {}, 300.0);
    ASSERT_EQ(capture.status, 0) << capture.err;
    char still[32];
    std::snprintf(still, sizeof still, "/frame-%06lld.png", static_cast<long long>(frame));
    RgbPicture shot, captured;
    std::string error;
    ASSERT_TRUE(readPng(screenshot, shot, error)) << error;
    ASSERT_TRUE(readPng(outDir + still, captured, error)) << error;
    ASSERT_EQ(shot.width, 640);
    ASSERT_EQ(shot.height, 480);
    ASSERT_EQ(shot.pixels.size(), captured.pixels.size());
    size_t offByMoreThan4 = 0, offByMoreThan24 = 0;
    double total = 0.0;
    for (size_t i = 0; i < shot.pixels.size(); ++i) {
        const int off = std::abs(int(shot.pixels[i]) - int(captured.pixels[i]));
        offByMoreThan4 += off > 4 ? 1 : 0;
        offByMoreThan24 += off > 24 ? 1 : 0;
        total += off;
    }
    const double bytes = double(shot.pixels.size());
    EXPECT_LT(total / bytes, 0.25) << screenshot << ": the mean difference of a byte";
    EXPECT_LT(double(offByMoreThan4) / bytes, 0.001) << screenshot;
    EXPECT_LT(double(offByMoreThan24) / bytes, 0.0002) << screenshot;
}

TEST_F(LivePlayer, StepsAndScreenshotsAreTheFramesVyxCaptureRenders) {
    prepare(60.0);
    auto show = start({"--window=640x480", "--start", "30"});
    std::vector<std::string> names;
    const std::vector<std::vector<const char*>> steps = {{"period"}, {"period"}, {"comma", "comma"}};
    for (const std::vector<const char*>& keys : steps) {
        for (const char* key : keys) {
            show->press(key);
        }
        show->press("s");
        names.push_back(savedName(show->waitForOutput("vyx: saved ")));
    }
    const int64_t first = frameOfName(names[0]);
    EXPECT_EQ(frameOfName(names[1]), first + 1) << "'.' steps one frame on";
    EXPECT_EQ(frameOfName(names[2]), first - 1) << "',' steps one frame back";
    EXPECT_GE(first, 30 * 60);
    show->end();
    for (const std::string& name : {names[0], names[1]}) {
        ASSERT_TRUE(std::filesystem::exists(dir.file(name))) << "saved in the working folder";
        expectCapturedFrame(dir.file(name), dir.path(), dir.file("capture"), frameOfName(name));
    }
}

// A second screenshot of the moment goes beside the first, which stays as it
// is; in the folder --screenshot-dir names.
TEST_F(LivePlayer, ASecondScreenshotOfTheSameMomentGoesBesideTheFirst) {
    prepare(40.0);
    const std::string pictures = dir.file("pictures");
    std::filesystem::create_directory(pictures);
    auto show = start({"--window=640x480", "--screenshot-dir", "pictures"});
    show->press("period");
    show->press("s");
    const std::string name = savedName(show->waitForOutput("vyx: saved "));
    ASSERT_EQ(name.substr(name.size() - 4), ".png");
    support::writeFile(pictures + "/" + name, "the viewer's own");
    show->press("s");
    const std::string second = savedName(show->waitForOutput("vyx: saved "));
    EXPECT_EQ(second, name.substr(0, name.size() - 4) + "-2.png");
    show->end();
    EXPECT_EQ(support::readFile(pictures + "/" + name), "the viewer's own");
    EXPECT_TRUE(std::filesystem::exists(pictures + "/" + second));
}

TEST_F(LivePlayer, LoopPlaysTheShowAgainUntilEscape) {
    prepare(3.0);
    auto show = start({"--loop"});
    // The music's first buffer, played a second and a third time.
    EXPECT_TRUE(show->waitForSound(
        [&](const std::string& p) {
            const std::vector<size_t> buffers = music(p);
            return std::count(buffers.begin(), buffers.end(), size_t(0)) >= 3;
        },
        60.0))
        << "the music from its start three times";
    show->end();
}

// Stopped with SIGTSTP for 5 s and resumed, the show's time is its music's:
// paused once the music has played on, a screenshot's name is within a frame
// of where the music stands (in the device's last buffers of it), the frame-time
// log never jumps by the stop, and Right goes 10 s on from the music.
TEST_F(LivePlayer, AfterCtrlZTheShowsTimeIsItsMusics) {
    prepare(60.0);
    auto show = start({"--window=640x480", "--frame-times", "frames.txt"});
    ASSERT_TRUE(show->waitForMusic(decoded, 40));
    show->process().signal(SIGTSTP);
    std::this_thread::sleep_for(std::chrono::seconds(5)); // the stop this test is about
    show->process().signal(SIGCONT);
    ASSERT_TRUE(show->waitForMusic(decoded, 40));
    show->press("space");
    ASSERT_TRUE(show->waitForSound([](const std::string& p) { return endsInSilence(p, 5); }));
    show->press("s");
    const std::string name = savedName(show->waitForOutput("vyx: saved "));
    // Where the music stood when the picture stopped, from what the device
    // played: before the buffer the pause faded out, and within what the
    // device takes ahead of the frame on show, its buffer in hand (SDL 1.2)
    // or two (SDL 2, under sdl12-compat, which starts its device a buffer
    // early). The frame on show is within a frame of that.
    const double frameSeconds = double(frameOfName(name)) / 60.0;
    const double musicEnd = musicStands(show->played());
    EXPECT_LE(frameSeconds, musicEnd + 1.0 / 60.0) << name;
    EXPECT_GE(frameSeconds, musicEnd - 3 * BUFFER_SECONDS - 1.0 / 60.0) << name;

    show->press("space");
    ASSERT_TRUE(show->waitForMusic(decoded, 20));
    show->press("Right");
    ASSERT_TRUE(show->waitForSound([&](const std::string& p) { return !jumps(p).empty(); }));
    ASSERT_TRUE(show->waitForMusic(decoded, 10));
    show->end();
    const std::vector<double> found = jumps(show->played());
    ASSERT_EQ(found.size(), 1u);
    EXPECT_NEAR(found[0], 10.0, 0.1) << "from the music, not from the frames' clock";

    std::istringstream log(support::readFile(dir.file("frames.txt")));
    std::string line;
    std::getline(log, line); // the header
    double last = -1.0, longestStep = 0.0;
    while (std::getline(log, line)) {
        std::istringstream fields(line);
        int64_t frame = 0;
        double seconds = 0.0;
        ASSERT_TRUE(fields >> frame >> seconds) << line;
        if (last >= 0.0 && seconds - last < 5.0) { // the jump of Right aside
            longestStep = std::max(longestStep, seconds - last);
        }
        last = seconds;
    }
    EXPECT_LT(longestStep, 0.5) << "the log's show time jumped by the stop";
    std::printf("after a 5 s stop: %s on show, the music's last buffer ending at %.3f s; "
                "Right jumped %.3f s of music; the log's longest step %.3f s\n",
                name.c_str(), musicEnd, found[0], longestStep);
}

TEST_F(LivePlayer, StartRefusesATimeItCantUseBeforeOpeningAnything) {
    prepare(40.0);
    const struct {
        std::string value;
        std::string message;
    } cases[] = {
        {"abc", "vyx: --start needs a time of the show, in seconds (200) or minutes and seconds "
                "(3:20), not 'abc' (see vyx --help)\n"},
        {"-3", "vyx: --start needs a time of the show, in seconds (200) or minutes and seconds "
               "(3:20), not '-3' (see vyx --help)\n"},
        // 40 s of music from 1.5 s.
        {"0:42", "vyx: --start 0:42.00 is past the end of the music at 0:41.50\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        const support::ProcessResult result = support::runProcess(
            {VYX_BINARY, "--start", c.value}, dir.path(),
            support::showEnvironment(xvfb->display(), dir.file("audio.raw")));
        EXPECT_EQ(result.status, 2);
        EXPECT_EQ(support::withoutDiskNotice(result.err), c.message);
        EXPECT_FALSE(std::filesystem::exists(dir.file("audio.raw"))) << "no device opened";
    }
}

} // namespace
