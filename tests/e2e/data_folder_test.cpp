// Where the real programs read their data, by one rule for both: --data when
// given, otherwise the working folder when it holds zove.ogg, otherwise the
// data installed with them. Copied into the layout an install makes
// (games/vyx, bin/vyx-capture, share/games/vyx), both read the installed data
// from any other folder; from the build tree, with none installed, the show
// reports its missing music and says where it looked.
#include "support/fixtures.h"
#include "support/process.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace fs = std::filesystem;

namespace {

// Without a display the show gets past its music (the first file it reads)
// and stops at SDL's start with this message; without the music it stops
// before, with its own.
std::string musicRead() {
    return "\nERROR initialising SDL! (" + support::sdlNoDisplayError() + ")\n";
}
constexpr const char* MUSIC_MISSING = "\nERROR opening ogg file";
constexpr const char* MUSIC_NOT_OGG = "\nERROR ov_open()\n";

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
    EXPECT_EQ(played.out, musicRead());

    for (const std::string& binary : {vyx(), capture()}) {
        const support::ProcessResult help = show(binary, {"--help"});
        EXPECT_NE(help.out.find("working folder when it holds zove.ogg, otherwise from the data "
                                "installed\nwith the program (" +
                                data() + ").\n"),
                  std::string::npos)
            << help.out;
    }
}

// Music in the working folder wins over the installed data, for both
// programs: a file that is no Ogg stream shows which music they opened.
TEST_F(Installed, AWorkingFolderWithMusicWinsOverTheInstalledData) {
    support::writeFile(elsewhere.file("zove.ogg"), "not an ogg stream");
    EXPECT_EQ(show(vyx(), {}).out, MUSIC_NOT_OGG);
    const support::ProcessResult captured =
        show(capture(), {"--frames", "1", "--png-every", "1", "--out", "shots"});
    EXPECT_EQ(captured.status, 1);
    EXPECT_EQ(captured.out, MUSIC_NOT_OGG);
}

TEST_F(Installed, FromItsBuildTreeTheShowSaysWhereItLookedForItsMusic) {
    const std::string hint = "\nvyx: no readable zove.ogg in " + elsewhere.path() +
                             "; --data DIR names the folder of the show's data files\n";
    const support::ProcessResult played = show(VYX_BINARY, {});
    EXPECT_EQ(played.status, 0);
    EXPECT_EQ(played.out, MUSIC_MISSING);
    EXPECT_EQ(played.err, hint);

    const support::ProcessResult help = show(VYX_BINARY, {"--help"});
    EXPECT_NE(help.out.find("with the program (none here).\n"), std::string::npos) << help.out;
}

TEST_F(Installed, DataNamesTheFolderForEitherShow) {
    const support::TempDir empty;
    for (const std::string& binary : {std::string(VYX_BINARY), vyx()}) {
        EXPECT_EQ(show(binary, {"--data", data()}).out, musicRead()) << binary;
        EXPECT_EQ(show(binary, {"--data=" + empty.path()}).out.rfind(MUSIC_MISSING, 0), 0u)
            << binary;
    }
}

// A --data that names no readable folder is a mistake in the options, the
// same one in both programs.
TEST_F(Installed, ABadDataFolderIsAMistakeInTheOptionsOfEitherProgram) {
    support::writeFile(elsewhere.file("plain"), "x");
    const struct {
        std::string dir;
        std::string reason;
    } cases[] = {
        {data() + "/none", "No such file or directory"},
        {elsewhere.file("plain"), "Not a directory"},
    };
    const struct {
        std::string binary;
        std::string program;
        std::vector<std::string> outputs;
    } programs[] = {
        {vyx(), "vyx", {}},
        {capture(), "vyx-capture", {"--png-every", "1", "--out", "shots"}},
    };
    for (const auto& c : cases) {
        for (const auto& program : programs) {
            std::vector<std::string> args = {"--data", c.dir};
            args.insert(args.end(), program.outputs.begin(), program.outputs.end());
            const support::ProcessResult run = show(program.binary, args);
            EXPECT_EQ(run.status, 2) << program.program << " " << c.dir;
            EXPECT_EQ(run.out, "") << program.program;
            EXPECT_EQ(run.err, program.program + ": cannot read the data folder " + c.dir + ": " +
                                   c.reason + "\n");
        }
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
