// Where the real programs read their data: vyx from its build tree reads the
// working folder as it always has; copied into the layout an install makes
// (games/vyx, bin/vyx-capture, share/games/vyx), both read the installed data
// from any folder; --data names another folder.
#include "support/fixtures.h"
#include "support/process.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace fs = std::filesystem;

namespace {

// Without a display the show gets past its music (the first file it reads)
// and stops at SDL's start with this message; without the music it stops
// before, with its own.
constexpr const char* MUSIC_READ = "\nERROR initialising SDL! (No available video device)\n";
constexpr const char* MUSIC_MISSING = "\nERROR opening ogg file";

// A prefix laid out as an install lays it out, with a short test music.
class Installed : public ::testing::Test {
protected:
    void SetUp() override {
        fs::create_directories(data());
        fs::create_directories(prefix.file("games"));
        fs::create_directories(prefix.file("bin"));
        fs::copy_file(VYX_BINARY, vyx());
        fs::copy_file(VYX_CAPTURE_BINARY, capture());
        support::copyShowData(data());
        support::writeTestOgg(data() + "/zove.ogg", 1.0);
    }
    std::string data() const { return prefix.file("share/games/vyx"); }
    std::string vyx() const { return prefix.file("games/vyx"); }
    std::string capture() const { return prefix.file("bin/vyx-capture"); }

    // vyx with `args` in the empty folder, no display, SDL's disk audio.
    support::ProcessResult show(const std::string& binary, const std::vector<std::string>& args) {
        std::vector<std::string> argv = {binary};
        argv.insert(argv.end(), args.begin(), args.end());
        return support::runProcess(
            argv, elsewhere.path(),
            {{"SDL_AUDIODRIVER", "disk"}, {"SDL_DISKAUDIOFILE", elsewhere.file("audio.raw")}}, 60.0,
            {"DISPLAY", "SDL_VIDEODRIVER"});
    }

    support::TempDir prefix;
    support::TempDir elsewhere;
};

TEST_F(Installed, TheShowReadsTheInstalledDataFromAnyFolderAndSaysSo) {
    const support::ProcessResult played = show(vyx(), {});
    EXPECT_EQ(played.status, 0);
    EXPECT_EQ(played.out, MUSIC_READ);

    const support::ProcessResult help = show(vyx(), {"--help"});
    EXPECT_NE(help.out.find("from\n" + data() + ".\n"), std::string::npos) << help.out;
}

TEST_F(Installed, TheShowFromItsBuildTreeKeepsToTheWorkingFolder) {
    const support::ProcessResult played = show(VYX_BINARY, {});
    EXPECT_EQ(played.status, 0);
    EXPECT_EQ(played.out, MUSIC_MISSING);
    EXPECT_EQ(played.err, "");

    const support::ProcessResult help = show(VYX_BINARY, {"--help"});
    EXPECT_NE(help.out.find("from\nthe working folder.\n"), std::string::npos) << help.out;
}

TEST_F(Installed, DataNamesTheFolderForEitherShow) {
    const support::TempDir empty;
    for (const std::string& binary : {std::string(VYX_BINARY), vyx()}) {
        EXPECT_EQ(show(binary, {"--data", data()}).out, MUSIC_READ) << binary;
        EXPECT_EQ(show(binary, {"--data=" + empty.path()}).out, MUSIC_MISSING) << binary;

        const support::ProcessResult missing = show(binary, {"--data", data() + "/none"});
        EXPECT_EQ(missing.status, 2) << binary;
        EXPECT_EQ(missing.out, "") << binary;
        EXPECT_EQ(missing.err, "vyx: cannot read the data folder " + data() +
                                   "/none: No such file or directory\n")
            << binary;
    }
}

// The installed music lasts a second, so the show ends by itself within
// seconds: the checkout's data/, read by mistake, would play on to the limit
// of 1200 frames (20 s).
TEST_F(Installed, TheCaptureToolFindsTheInstalledDataWithoutData) {
    const support::ProcessResult result =
        support::runProcess({capture(), "--size", "64x48", "--frames", "1200", "--png-every",
                             "100000", "--out", "shots"},
                            elsewhere.path(), {}, 120.0);
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_TRUE(fs::is_regular_file(elsewhere.file("shots/frame-000000.png"))) << result.err;
    ASSERT_NE(result.err.find(" frames ("), std::string::npos) << result.err;
    const double seconds = std::stod(result.err.substr(result.err.rfind(" frames (") + 9));
    EXPECT_LT(seconds, 15.0) << result.err;
}

} // namespace
