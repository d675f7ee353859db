// The real vyx-capture binary failing: every mistake in its invocation and
// every unusable file gives its message and status before anything is
// written, and a run that fails leaves no file of its own and every other
// file as it was.
#include "support/capture_output.h"
#include "support/fixtures.h"
#include "support/process.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <regex>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr double RUN_SECONDS = 600.0;

using support::captureArgs;

// The version the newest section of CHANGELOG.md names, which both programs print.
std::string projectVersion() {
    const std::string changes = support::readFile(std::string(VYX_SOURCE_DIR) + "/CHANGELOG.md");
    std::smatch match;
    if (!std::regex_search(changes, match, std::regex("\n## ([0-9]+\\.[0-9]+\\.[0-9]+)"))) {
        return "(no version in CHANGELOG.md)";
    }
    return match[1];
}

// A data folder with a short show: the shipped pictures, font and models, and
// a test-made Ogg.
struct ShowData {
    support::TempDir dir;
    std::string data = dir.file("data");

    ShowData() {
        fs::create_directory(data);
        support::copyShowData(data);
        support::writeTestOgg(data + "/zove.ogg", 2.0);
    }
};

struct Failure {
    std::string name;
    std::vector<std::string> args; // after the binary
    std::map<std::string, std::string> env;
    int status;
    std::string err; // part of standard error
    std::string out; // part of standard output
};

TEST(Capture, BadInvocationsAndUnusableFilesFailWithAMessage) {
    const ShowData show;
    support::TempDir dir;
    const std::string bare = dir.file("bare"); // the pictures but no music
    fs::create_directory(bare);
    support::copyShowData(bare);
    const std::string broken = dir.file("broken"); // music that is not Ogg
    fs::create_directory(broken);
    support::copyShowData(broken);
    support::writeFile(broken + "/zove.ogg", "not an ogg stream");
    const std::string noTiles = dir.file("notiles");
    fs::create_directory(noTiles);
    support::copyShowData(noTiles);
    fs::copy_file(show.data + "/zove.ogg", noTiles + "/zove.ogg");
    fs::remove(noTiles + "/tile.bmp");
    const std::string file = dir.file("plain-file");
    support::writeFile(file, "x");
    const std::string out = dir.file("out");

    const std::string nowhere = dir.file("nowhere");
    const std::string underFile = file + "/sub";
    const std::string usage = "--fps needs a whole number from 1 to 1000, not '0'\n"
                              "Try 'vyx-capture --help'.";
    const std::string nothing =
        "vyx-capture: nothing to write: give --wav, --mp4, --trace, --chapters, --timings, --png-every or "
        "--png-times\n"
        "Try 'vyx-capture --help'.\n";
    const std::string noStart = "the show stopped before its first frame";
    // clang-format off
    const std::vector<Failure> cases = {
        {"help", {"--help"}, {}, 0, "", "Usage: vyx-capture"},
        {"version", {"--version"}, {}, 0, "", "vyx-capture " + projectVersion() + "\n"},
        {"bad option", {"--fps", "0"}, {}, 2, usage, ""},
        {"no output option", {"--data", show.data, "--out", out, "--frames", "5"}, {}, 2, nothing,
         ""},
        {"a still past a day", {"--data", show.data, "--out", out, "--png-times", "1e300"}, {}, 2,
         "--png-times needs times of the show up to a day, in seconds (200) or minutes and seconds "
         "(3:20), separated by commas, not '1e300'",
         ""},
        {"no data folder", {"--data", nowhere, "--out", out, "--trace", "t.jsonl"}, {}, 2,
         "vyx-capture: cannot read the data folder " + nowhere + ": No such file or directory\n",
         ""},
        {"a file for a data folder", {"--data", file, "--out", out, "--trace", "t.jsonl"}, {}, 2,
         "vyx-capture: cannot read the data folder " + file + ": Not a directory\n", ""},
        {"output folder under a file",
         {"--data", show.data, "--out", underFile, "--trace", "t.jsonl"}, {}, 1,
         "cannot create the output folder " + underFile, ""},
        {"wav in a missing folder", {"--data", show.data, "--out", out, "--wav", "no/a.wav"}, {}, 1,
         "cannot create " + out + "/no/a.wav", ""},
        {"mp4 in a missing folder", {"--data", show.data, "--out", out, "--mp4", "no/v.mp4"}, {}, 1,
         "cannot create " + out + "/no/v.mp4", ""},
        {"two outputs in one file",
         {"--data", show.data, "--out", out, "--wav", "x", "--trace", "x"}, {}, 1,
         "--wav and --trace name the same file", ""},
        {"timings onto the trace",
         {"--data", show.data, "--out", out, "--trace", "x", "--timings", out + "/x"}, {}, 1,
         "--trace and --timings name the same file", ""},
        {"odd size", {"--data", show.data, "--out", out, "--size", "641x480", "--wav", "a.wav"},
         {}, 2, "--size needs an even width and height", ""},
        // The headless GL is asked before the show starts; llvmpipe draws 16384 a side at most.
        {"a size the GL can't draw",
         {"--data", show.data, "--out", out, "--size", "8192x6144", "--supersample", "4", "--wav",
          "a.wav"}, {}, 2,
         "vyx-capture: the headless GL cannot draw 32768x24576 frames (8192x6144 supersampled 4 "
         "times): it draws at most 16384x16384\n", ""},
        // llvmpipe offers 4 samples a pixel, and rounds a count it lacks up to that.
        {"samples the GL lacks",
         {"--data", show.data, "--out", out, "--samples", "3", "--wav", "a.wav"}, {}, 2,
         "vyx-capture: the headless GL cannot draw 1024x768 frames of 3 samples a pixel: it "
         "offers 1 or 4 samples a pixel, not 3\n", ""},
        {"samples past any GL",
         {"--data", show.data, "--out", out, "--samples", "65", "--wav", "a.wav"}, {}, 2,
         "--samples needs a whole number from 1 to 64, not '65'", ""},
        {"crf past x264's scale",
         {"--data", show.data, "--out", out, "--crf", "52", "--mp4", "v.mp4"}, {}, 2,
         "--crf needs a whole number from 0 to 51, not '52'", ""},
        {"a preset x264 lacks",
         {"--data", show.data, "--out", out, "--preset", "quick", "--mp4", "v.mp4"}, {}, 2,
         "--preset needs one of x264's presets (ultrafast, superfast, veryfast, faster, fast, "
         "medium, slow, slower, veryslow, placebo), not 'quick'", ""},
        {"wav onto a folder", {"--data", show.data, "--out", dir.path(), "--wav", "bare"}, {}, 1,
         "cannot write " + bare + ": it is there and is not a regular file", ""},
        // ffmpeg is looked for before any file is made: no WAV is left behind.
        {"no ffmpeg", {"--data", show.data, "--out", out, "--wav", "a.wav", "--mp4", "v.mp4"},
         {{"PATH", dir.path()}}, 1, "--mp4 needs the ffmpeg program", ""},
        // The show's own line on its own stream; where it looked and how to
        // name another folder on standard error.
        {"no music", {"--data", bare, "--out", out, "--wav", "a.wav"}, {}, 1,
         "\nvyx-capture: no readable zove.ogg in " + bare +
             "; --data DIR names the folder of the show's data files\n",
         "\nERROR opening ogg file"},
        {"music not Ogg", {"--data", broken, "--out", out, "--trace", "t.jsonl"}, {}, 1, noStart,
         "\nERROR ov_open()\n"},
        {"picture missing", {"--data", noTiles, "--out", out, "--png-every", "1"}, {}, 1, noStart,
         "tile.bmp"},
    };
    // clang-format on
    for (const Failure& failure : cases) {
        std::vector<std::string> argv = {VYX_CAPTURE_BINARY};
        argv.insert(argv.end(), failure.args.begin(), failure.args.end());
        const support::ProcessResult run =
            support::runProcess(argv, dir.path(), failure.env, RUN_SECONDS);
        EXPECT_TRUE(run.exited) << failure.name;
        EXPECT_EQ(run.status, failure.status) << failure.name << "\n" << run.err;
        EXPECT_NE(run.err.find(failure.err), std::string::npos) << failure.name << ": " << run.err;
        EXPECT_NE(run.out.find(failure.out), std::string::npos) << failure.name << ": " << run.out;
        // Every check comes before the first file; a show that can't start
        // takes its files and the output folder it made away again.
        EXPECT_FALSE(fs::exists(out)) << failure.name << " left " << out;
    }
}

TEST(Capture, AFailedRunLeavesTheFilesAlreadyThereAsTheyWere) {
    const ShowData show;
    support::TempDir dir;
    const std::string bare = dir.file("bare"); // no music: the show can't start
    fs::create_directory(bare);
    support::copyShowData(bare);
    const std::string out = dir.file("out");
    fs::create_directory(out);
    const std::vector<std::string> names = {"a.wav", "frame-000000.png", "t.jsonl", "v.mp4"};
    for (const std::string& name : names) {
        support::writeFile(out + "/" + name, "an earlier " + name);
    }
    const std::vector<std::string> outputs = {"--wav",    "a.wav", "--trace",     "t.jsonl",
                                              "--mp4",    "v.mp4", "--png-times", "0",
                                              "--frames", "1"};
    const struct {
        std::string name;
        std::string data;
        std::map<std::string, std::string> env;
    } cases[] = {
        {"the show can't start", bare, {}},
        {"no ffmpeg", show.data, {{"PATH", dir.path()}}},
    };
    for (const auto& failure : cases) {
        const support::ProcessResult run = support::runProcess(
            captureArgs(failure.data, out, outputs), dir.path(), failure.env, RUN_SECONDS);
        EXPECT_TRUE(run.exited && run.status == 1) << failure.name << ": " << run.err;
        std::vector<std::string> left;
        for (const auto& entry : fs::directory_iterator(out)) {
            left.push_back(entry.path().filename().string());
        }
        std::sort(left.begin(), left.end());
        EXPECT_EQ(left, names) << failure.name;
        for (const std::string& name : names) {
            EXPECT_EQ(support::readFile(out + "/" + name), "an earlier " + name) << failure.name;
        }
    }
}

} // namespace
