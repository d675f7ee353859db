// The capture's output plan: where each output's files go, which frames
// become stills, and the checks that refuse a run before any file is made.
#include "capture/options.h"
#include "capture/output_plan.h"

#include "support/fixtures.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <sys/stat.h>

namespace {

namespace fs = std::filesystem;

// A parse error fails the test through EXPECT_EQ but doesn't stop it: the options come back all
// the same and the caller goes on with them.
CaptureOptions parsed(const std::vector<std::string>& args) {
    const ParsedOptions result = parseOptions(args);
    EXPECT_EQ(result.error, "");
    return result.options;
}

// PATH holds only `folder` until this goes.
class PathOnly {
public:
    // The old value is copied into a string before setenv replaces it, since the pointer getenv
    // returns may not outlast that change.
    explicit PathOnly(const std::string& folder) : previous_(std::getenv("PATH")) {
        setenv("PATH", folder.c_str(), 1);
    }
    // The environment belongs to the whole process, so without this the tests run later would
    // search the narrowed PATH.
    ~PathOnly() { setenv("PATH", previous_.c_str(), 1); }

private:
    std::string previous_;
};

// Counts the folder's direct entries only: a subfolder is one, whatever it holds.
size_t entriesIn(const std::string& folder) {
    return size_t(std::distance(fs::directory_iterator(folder), fs::directory_iterator()));
}

TEST(OutputPlan, FilesLandInTheOutputFolderResolvedInTheOrderMessagesNameThem) {
    support::TempDir dir;
    fs::create_directory(dir.file("real"));
    fs::create_symlink(dir.file("real"), dir.file("link"));
    // The options come as timings, trace, wav, while files() below gives WAV, TRACE, TIMINGS, so
    // its order doesn't follow the command line. "sub" is never created, yet "/sub/../" still
    // comes down to the folder itself, without its trailing slash.
    const OutputPlan plan(parsed({"--out", dir.path() + "/sub/../", "--timings", "s.tsv",
                                  "--trace", dir.file("link/t.jsonl"), "--wav", "a.wav",
                                  "--png-every", "5"}));
    EXPECT_EQ(plan.outDir(), dir.path());
    ASSERT_EQ(plan.files().size(), 3u);
    EXPECT_EQ(plan.files()[0].output, Output::WAV);
    EXPECT_EQ(plan.files()[0].path, dir.file("a.wav"));
    EXPECT_EQ(plan.files()[1].output, Output::TRACE);
    EXPECT_EQ(plan.files()[1].path, dir.file("real/t.jsonl")) << "the link is resolved";
    EXPECT_EQ(plan.files()[2].output, Output::TIMINGS);
    EXPECT_EQ(plan.files()[2].path, dir.file("s.tsv"));
    EXPECT_TRUE(plan.wants(Output::STILLS));
    EXPECT_FALSE(plan.wants(Output::MP4));
    EXPECT_EQ(plan.stillPath(1234), dir.file("frame-001234.png"));
}

TEST(OutputPlan, StillsAreEveryNthFrameAndTheFirstFrameAtOrAfterEachTime) {
    // At 30 fps, 1 s is frame 30 and 0.5 s frame 15; every 40th: 0, 40, 80.
    const OutputPlan plan(parsed({"--png-every", "40", "--png-times", "1,0.5", "--fps", "30"}));
    std::vector<int64_t> stills;
    for (int64_t frame = 0; frame < 100; ++frame) {
        if (plan.stillAt(frame)) {
            stills.push_back(frame);
        }
    }
    // 15 and 30 come from the times, which were given latest first; 0, 40 and 80 are the multiples
    // of 40.
    EXPECT_EQ(stills, (std::vector<int64_t>{0, 15, 30, 40, 80}));
    // A run of 30 frames (0 to 29) reaches 0.5 s but not 1 s.
    EXPECT_EQ(plan.missedTimes(30), std::vector<double>{1.0});
    // With 31 frames the last is frame 30, which stands at 1 s exactly, so that time is reached.
    EXPECT_TRUE(plan.missedTimes(31).empty());
    // Frame 0 is a multiple of every interval, so it would show a still taken without either still
    // option.
    EXPECT_FALSE(OutputPlan(parsed({"--wav", "a.wav"})).stillAt(0));
}

TEST(OutputPlan, ARunThatCanBeWrittenHasNoProblemAndNothingIsMade) {
    support::TempDir dir;
    // Neither "new" nor "deeper" exists: a folder that could be made is no problem, and asking
    // must not make it.
    const OutputPlan plan(parsed({"--out", dir.file("new/deeper"), "--wav", "a.wav", "--trace",
                                  "t.jsonl", "--timings", dir.file("s.tsv")}));
    EXPECT_EQ(plan.problem(), "");
    EXPECT_EQ(entriesIn(dir.path()), 0u);
}

TEST(OutputPlan, EachReasonARunCannotStartIsNamedBeforeAnyFileIsMade) {
    support::TempDir dir;
    support::writeFile(dir.file("plain"), "");
    fs::create_directory(dir.file("taken.wav"));
    fs::create_directory(dir.file("locked"));
    // Read and search but no write: the folder can be entered, but no file can be created in it.
    chmod(dir.file("locked").c_str(), 0500);
    fs::create_directory(dir.file("bin"));
    const std::string out = dir.path();
    struct Case {
        std::vector<std::string> args;
        std::string problem;
    };
    // The first three pairs spell one path in two ways, so they match only once resolved. The
    // second asks for --mp4 with no ffmpeg in PATH and still expects the same-file message, so
    // that check has to come first.
    std::vector<Case> cases = {
        {{"--wav", "a.wav", "--trace", "./a.wav"}, "--wav and --trace name the same file"},
        {{"--mp4", "v.mp4", "--timings", "x/../v.mp4"}, "--mp4 and --timings name the same file"},
        {{"--trace", "t", "--timings", out + "/t"}, "--trace and --timings name the same file"},
        {{"--wav", "taken.wav"},
         "cannot write " + out + "/taken.wav: it is there and is not a regular file"},
        {{"--wav", "plain/a.wav"}, "cannot create " + out + "/plain/a.wav: Not a directory"},
        {{"--mp4", "v.mp4", "--wav", "a.wav"},
         "--mp4 needs the ffmpeg program, and there is none in PATH (Debian: apt-get install "
         "ffmpeg)"},
    };
    if (geteuid() != 0) { // root writes into any folder
        cases.push_back(
            {{"--wav", "locked/a.wav"}, "cannot create " + out + "/locked/a.wav: Permission denied"});
    }
    // "bin" is empty, so ffmpeg isn't found even on a machine that has it; this must live until
    // the loop is over.
    const PathOnly path(dir.file("bin"));
    for (const auto& entry : cases) {
        std::vector<std::string> args = entry.args;
        args.insert(args.begin(), {"--out", out});
        EXPECT_EQ(OutputPlan(parsed(args)).problem(), entry.problem)
            << ::testing::PrintToString(entry.args);
    }
    // Here the output folder itself lies below a plain file; in the "plain/a.wav" case only the
    // output's own path did.
    const OutputPlan inFile(parsed({"--out", dir.file("plain/sub"), "--wav", "a.wav"}));
    EXPECT_EQ(inFile.problem(), "cannot create the output folder " + dir.file("plain/sub") + ": " +
                                    dir.file("plain") + " is a file");
    // The four are plain, taken.wav, locked and bin.
    EXPECT_EQ(entriesIn(dir.path()), 4u) << "nothing made beside the test's own";
}

TEST(OutputPlan, FfmpegIsLookedForOnlyWhenTheVideoIsAskedFor) {
    support::TempDir dir;
    fs::create_directory(dir.file("bin"));
    const PathOnly path(dir.file("bin"));
    EXPECT_EQ(OutputPlan(parsed({"--out", dir.path(), "--wav", "a.wav", "--png-every", "1"}))
                  .problem(),
              "");
    // PATH stays the same and only this file is added, so the empty problem below is due to it.
    // The script does nothing, as no video is made here.
    support::writeFile(dir.file("bin/ffmpeg"), "#!/bin/sh\n");
    chmod(dir.file("bin/ffmpeg").c_str(), 0755);
    EXPECT_EQ(OutputPlan(parsed({"--out", dir.path(), "--mp4", "v.mp4"})).problem(), "");
}

TEST(OutputPlan, TheMissingOutputMessageNamesEveryOutputOption) {
    EXPECT_EQ(outputOptionList(" or "), "--wav, --mp4, --trace, --chapters, --timings, --png-every or --png-times");
    for (const OutputDescription& output : OUTPUTS) {
        for (const char* option : output.options) {
            // An option slot can be null, and find() must not be given a null pointer.
            if (option != nullptr) {
                EXPECT_NE(missingOutputMessage({}).find(option), std::string::npos) << option;
            }
        }
    }
}

} // namespace
