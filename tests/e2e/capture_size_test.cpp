// The real vyx-capture at HD: --size 1920x1080 with --supersample 2, and with
// --smooth, gives a video of that size whose sound is the plain 1024x768
// capture's, sample for sample.
#include "capture/ffmpeg_pipe.h"
#include "support/capture_output.h"
#include "support/fixtures.h"
#include "support/process.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr double RUN_SECONDS = 600.0;

TEST(CaptureSize, A1920x1080CaptureSupersampledOrSmoothHasThatSizeAndThe1024x768CapturesSound) {
    if (!programInPath("ffmpeg") || !programInPath("ffprobe")) {
        GTEST_SKIP() << "ffmpeg is not installed";
    }
    support::TempDir dir;
    const std::string data = dir.file("data");
    fs::create_directory(data);
    support::copyShowData(data);
    support::writeTestOgg(data + "/zove.ogg", 4.0);
    // 2.5 s at 30 frames a second: the music starts about 1.5 s in, so a
    // second of it is there, and the HD frames, each the work of ten of
    // the usual size, are as few as can show that.
    const std::vector<std::string> outputs = {"--fps", "30",    "--frames", "75",
                                              "--mp4", "v.mp4", "--wav",    "a.wav"};
    const auto capture = [&](const std::string& folder, std::vector<std::string> args) {
        args.insert(args.end(), outputs.begin(), outputs.end());
        const support::ProcessResult run = support::runProcess(
            support::captureArgs(data, dir.file(folder), args), dir.path(), {}, RUN_SECONDS);
        EXPECT_TRUE(run.exited && run.status == 0) << folder << ": " << run.err;
    };
    capture("usual", {});
    const auto probe = [&](const std::string& folder) {
        return support::runTool({"ffprobe", "-v", "error", "-show_entries",
                                 "stream=codec_name,width,height,duration", "-of", "csv=p=0",
                                 folder + "/v.mp4"},
                                dir.path());
    };
    EXPECT_EQ(probe(dir.file("usual")), "h264,1024,768,2.500000\naac,2.500000\n");
    const auto sound = [&](const std::string& folder) {
        return support::runTool(
            {"ffmpeg", "-v", "error", "-i", folder + "/v.mp4", "-map", "0:a", "-f", "s16le", "-"},
            dir.path());
    };
    const std::string usualSound = sound(dir.file("usual"));
    EXPECT_GT(usualSound.find_first_not_of('\0'), 0u);
    EXPECT_NE(usualSound.find_first_not_of('\0'), std::string::npos) << "the music plays";

    const struct {
        std::string folder;
        std::vector<std::string> args;
    } hd[] = {
        {"supersampled", {"--size", "1920x1080", "--supersample", "2"}},
        {"smooth", {"--size", "1920x1080", "--smooth"}},
    };
    for (const auto& entry : hd) {
        capture(entry.folder, entry.args);
        EXPECT_EQ(probe(dir.file(entry.folder)), "h264,1920,1080,2.500000\naac,2.500000\n")
            << entry.folder;
        EXPECT_TRUE(sound(dir.file(entry.folder)) == usualSound) << entry.folder;
        EXPECT_TRUE(support::readFile(dir.file(entry.folder) + "/a.wav") ==
                    support::readFile(dir.file("usual") + "/a.wav"))
            << entry.folder;
    }
}

} // namespace
