// The real vyx binary's command line and display modes: --help, --version and
// bad options touch no display; a framed window of the asked size; the
// desktop's own resolution with the 4:3 picture between black bars; and with
// no display at all, SDL's own error and an untouched terminal.
#include "support/fixtures.h"
#include "support/process.h"
#include "support/screen.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <regex>
#include <thread>

namespace {

// Runs the vyx binary as a child process and checks its exit status, its output, the windows it
// opens and the pixels it shows. The tests without a display run the program to its end and read
// the result. Those with one start a private X server, launch vyx on it, poll until the window or
// picture is there, send Escape where the show has to be stopped, and then wait for the exit. Both
// fixtures work in a temporary folder of their own, where the disk audio driver's file shows
// whether sound was ever opened.
constexpr int DARK = 8; // brightest channel value still counted as black
constexpr const char* CAPTION = "OpenGL/SDL";

// Runs vyx where no X display is named and no video driver chosen, in a
// folder holding the show's data, with SDL's disk audio driver.
support::ProcessResult runWithoutDisplay(const std::vector<std::string>& args,
                                         const support::TempDir& dir) {
    std::vector<std::string> argv = {VYX_BINARY};
    argv.insert(argv.end(), args.begin(), args.end());
    // The last list names the variables the child must not inherit. A DISPLAY left over from the
    // session that runs the tests would let vyx open a real window there.
    return support::runProcess(
        argv, dir.path(),
        {{"SDL_AUDIODRIVER", "disk"}, {"SDL_DISKAUDIOFILE", dir.file("audio.raw")}}, 60.0,
        {"DISPLAY", "SDL_VIDEODRIVER"});
}

class WithoutDisplay : public ::testing::Test {
protected:
    void SetUp() override {
        // Data and music are both in place, so a run that fails here can't be blamed on a missing
        // file.
        support::copyShowData(dir.path());
        support::writeTestOgg(dir.file("zove.ogg"), 1.0);
    }
    // SDL's disk driver creates its file when the audio device is opened, so the file's existence
    // alone tells, even if nothing was played.
    bool audioOpened() const { return std::filesystem::exists(dir.file("audio.raw")); }

    support::TempDir dir;
};

TEST_F(WithoutDisplay, HelpPrintsTheUsageAndStartsNothing) {
    const support::ProcessResult result = runWithoutDisplay({"--help"}, dir);
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.err, "");
    // rfind with position 0 can match only at the very start, so this is a prefix test: text ahead
    // of the usage line makes it fail.
    EXPECT_EQ(result.out.rfind("Usage: vyx ", 0), 0u) << result.out;
    for (const char* option : {"--window", "--desktop", "--help", "--version"}) {
        EXPECT_NE(result.out.find(option), std::string::npos) << option;
    }
    EXPECT_FALSE(audioOpened());
}

TEST_F(WithoutDisplay, VersionPrintsOneLineAndStartsNothing) {
    const support::ProcessResult result = runWithoutDisplay({"--version"}, dir);
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.err, "");
    // regex_match must cover the whole output, so a second line or a missing newline fails; "vyx
    // 1.2.3" with its newline passes.
    EXPECT_TRUE(std::regex_match(result.out, std::regex("vyx [0-9]+\\.[0-9]+\\.[0-9]+\n")))
        << result.out;
    EXPECT_FALSE(audioOpened());
}

TEST_F(WithoutDisplay, ABadOptionIsNamedOnOneLineWithStatus2AndStartsNothing) {
    // The cases mix the "--option value" and "--option=value" spellings. 101 and -1 lie just
    // outside the volume's range, and -1 also shows that a value starting with a dash is still
    // read as the value.
    const struct {
        std::vector<std::string> args;
        const char* err;
    } cases[] = {
        {{"--fullscreen"}, "vyx: unknown option '--fullscreen' (see vyx --help)\n"},
        {{"--window=640"},
         "vyx: --window needs a size WIDTHxHEIGHT such as 1280x720, not '640' (see vyx --help)\n"},
        {{"--desktop", "--window"},
         "vyx: --window can't be used with --desktop (see vyx --help)\n"},
        {{"--volume", "101"},
         "vyx: --volume needs a whole number from 0 to 100, not '101' (see vyx --help)\n"},
        {{"--volume", "-1"},
         "vyx: --volume needs a whole number from 0 to 100, not '-1' (see vyx --help)\n"},
        {{"--volume=loud"},
         "vyx: --volume needs a whole number from 0 to 100, not 'loud' (see vyx --help)\n"},
        {{"--render-scale", "0"},
         "vyx: --render-scale needs auto or a factor from 0.25 to 1, not '0' (see vyx --help)\n"},
        {{"--render-scale", "2"},
         "vyx: --render-scale needs auto or a factor from 0.25 to 1, not '2' (see vyx --help)\n"},
        {{"--render-scale=x"},
         "vyx: --render-scale needs auto or a factor from 0.25 to 1, not 'x' (see vyx --help)\n"},
    };
    // The cases share one folder, so an audio file left by one of them would fail those after it
    // too.
    for (const auto& c : cases) {
        const support::ProcessResult result = runWithoutDisplay(c.args, dir);
        EXPECT_EQ(result.status, 2) << c.err;
        EXPECT_EQ(result.out, "") << c.err;
        EXPECT_EQ(result.err, c.err);
        EXPECT_FALSE(audioOpened()) << c.err;
    }
}

TEST_F(WithoutDisplay, TheShowPrintsSdlsOwnErrorAndNoTerminalControl) {
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{}, std::vector<std::string>{"--window"}}) {
        const support::ProcessResult result = runWithoutDisplay(args, dir);
        EXPECT_EQ(result.status, 0);
        EXPECT_EQ(result.out,
                  "\nERROR initialising SDL! (" + support::sdlNoDisplayError() + ")\n");
        EXPECT_EQ(result.out.find('\x1b'), std::string::npos);
        EXPECT_EQ(result.err.find('\x1b'), std::string::npos) << result.err;
    }
}

// The show on a private X server of the given size, by default with a minute
// of music so that it is still playing when the test presses Escape.
class OnScreen : public ::testing::Test {
protected:
    // Returns without waiting for a window, so callers follow it with showWindow or wait. Tests
    // declare the X server before the child, so that the server is destroyed last.
    std::unique_ptr<support::ChildProcess> start(const support::Xvfb& xvfb,
                                                 const std::vector<std::string>& args,
                                                 double musicSeconds = 60.0) {
        support::copyShowData(dir.path());
        support::writeTestOgg(dir.file("zove.ogg"), musicSeconds);
        std::vector<std::string> argv = {VYX_BINARY};
        argv.insert(argv.end(), args.begin(), args.end());
        return std::make_unique<support::ChildProcess>(
            argv, dir.path(), support::showEnvironment(xvfb.display(), dir.file("audio.raw"), 20));
    }

    // Polls until `done` holds or `seconds` pass.
    static bool waitUntil(double seconds, const std::function<bool()>& done) {
        const auto deadline =
            std::chrono::steady_clock::now() + std::chrono::milliseconds(int64_t(seconds * 1000.0));
        // The time is checked only between calls: a slow `done` may overrun the deadline, and its
        // true still counts. With zero seconds `done` may never be called.
        while (std::chrono::steady_clock::now() < deadline) {
            if (done()) {
                return true;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return false;
    }

    // The show's window once it is mapped.
    static support::TopLevelWindow showWindow(const support::Xvfb& xvfb) {
        // A time-out isn't reported here; `found` then keeps its default values. Callers therefore
        // compare its name with CAPTION before they use its size.
        support::TopLevelWindow found;
        waitUntil(30.0, [&] {
            for (const support::TopLevelWindow& window : support::topLevelWindows(xvfb.display())) {
                if (window.name == CAPTION && window.mapped) {
                    found = window;
                    return true;
                }
            }
            return false;
        });
        return found;
    }

    // A mapped window over the whole screen, as SDL shows a full-screen mode:
    // SDL 1.2 places it itself, past any window manager; SDL 2 (under
    // sdl12-compat) leaves that to a window manager, and with none there it
    // is a window at the screen's corner of the screen's size.
    static bool fullScreenCover(const support::Xvfb& xvfb, int width, int height) {
        const bool overSdl2 = support::sdlOverSdl2();
        for (const support::TopLevelWindow& window : support::topLevelWindows(xvfb.display())) {
            const bool placed = overSdl2 ? window.x == 0 && window.y == 0 : window.overrideRedirect;
            if (window.mapped && placed && window.width == width && window.height == height) {
                return true;
            }
        }
        return false;
    }

    // With the pointer over the show's window, which then has the keyboard.
    void pressEscape(const support::Xvfb& xvfb) {
        // xdotool carries out its arguments in order, so the pointer has moved before the key is
        // sent.
        const support::ProcessResult key =
            support::runProcess({"/usr/bin/xdotool", "mousemove", "8", "8", "key", "Escape"},
                                dir.path(), {{"DISPLAY", xvfb.display()}});
        // A failed ASSERT leaves only this helper; the calling test goes on to its wait.
        ASSERT_EQ(key.status, 0) << key.err;
    }

    support::TempDir dir;
};

TEST_F(OnScreen, AWindowOfTheAskedSizePlaysAndEndsByEscape) {
    const support::Xvfb xvfb;
    auto show = start(xvfb, {"--window=640x480"});
    const support::TopLevelWindow window = showWindow(xvfb);
    ASSERT_EQ(window.name, CAPTION) << "the window never appeared";
    EXPECT_EQ(window.width, 640);
    EXPECT_EQ(window.height, 480);
    EXPECT_FALSE(window.overrideRedirect) << "a window the window manager frames";
    EXPECT_FALSE(fullScreenCover(xvfb, 1024, 768));
    // A mapped window may still be black, so the test waits for a bright pixel in columns 0 to 639
    // before it presses Escape.
    EXPECT_TRUE(waitUntil(30.0, [&] {
        return support::grabScreen(xvfb.display()).brightestInColumns(0, 640) > DARK;
    })) << "the show plays in the window";
    pressEscape(xvfb);
    const support::ProcessResult result = show->wait(60.0);
    EXPECT_TRUE(result.exited);
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.out, "");
}

TEST_F(OnScreen, TheDesktopModeFillsTheScreenWithThePictureBetweenBlackBars) {
    const support::Xvfb xvfb(1280, 720);
    auto show = start(xvfb, {"--desktop"});
    const support::TopLevelWindow window = showWindow(xvfb);
    ASSERT_EQ(window.name, CAPTION) << "the window never appeared";
    EXPECT_EQ(window.width, 1280);
    EXPECT_EQ(window.height, 720);
    EXPECT_TRUE(fullScreenCover(xvfb, 1280, 720));
    // The picture is 720 * 4 / 3 = 960 wide, which leaves (1280 - 960) / 2 =
    // 160 columns on each side: columns 0..159 and 1120..1279.
    int frames = 0;
    // The bars are checked in every grab, so they must be pure black from the first one on, while
    // the wait ends only when a single grab has both outermost picture columns, 160 and 1119,
    // brighter than DARK.
    const bool bothEdgesShown = waitUntil(30.0, [&] {
        const support::ScreenImage screen = support::grabScreen(xvfb.display());
        ++frames;
        EXPECT_EQ(screen.brightestInColumns(0, 160), 0) << "left bar, grab " << frames;
        EXPECT_EQ(screen.brightestInColumns(1120, 1280), 0) << "right bar, grab " << frames;
        return screen.brightestInColumns(160, 161) > DARK &&
               screen.brightestInColumns(1119, 1120) > DARK;
    });
    EXPECT_TRUE(bothEdgesShown) << "the picture reaches both bars";
    pressEscape(xvfb);
    const support::ProcessResult result = show->wait(60.0);
    EXPECT_TRUE(result.exited);
    EXPECT_EQ(result.status, 0);
}

TEST_F(OnScreen, AWindowLargerThanTheDesktopIsRefusedWithStatus2) {
    const support::Xvfb xvfb(1280, 720);
    // No Escape is sent in this test, so the music is only a second long instead of the usual
    // minute.
    auto show = start(xvfb, {"--window=1600x900"}, 1.0);
    const support::ProcessResult result = show->wait(60.0);
    EXPECT_EQ(result.status, 2);
    EXPECT_EQ(support::withoutDiskNotice(result.err),
              "vyx: a 1600x900 window is larger than the desktop (1280x720)\n");
    EXPECT_FALSE(std::filesystem::exists(dir.file("audio.raw"))) << "no audio was opened";
}

TEST_F(OnScreen, AWindowWithNoSizeFitsASmallDesktopWithRoomForItsFrame) {
    const support::Xvfb xvfb(1280, 720);
    auto show = start(xvfb, {"--window"});
    const support::TopLevelWindow window = showWindow(xvfb);
    ASSERT_EQ(window.name, CAPTION) << "the window never appeared";
    // 720 less 96 for the frame and panels leaves 624 = 3 x 208 rows.
    EXPECT_EQ(window.width, 832);
    // Four times 208 gives the width of 832, well within 1280, so it is the height that limits
    // this window.
    EXPECT_EQ(window.height, 624);
    pressEscape(xvfb);
    const support::ProcessResult result = show->wait(60.0);
    EXPECT_EQ(result.status, 0) << result.err;
}

} // namespace
