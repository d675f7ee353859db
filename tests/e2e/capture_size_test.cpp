// The real vyx-capture at HD: --size 1920x1080 --supersample 2 gives a video
// of that size whose sound is the 1024x768 capture's, sample for sample.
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

TEST(CaptureSize, A1920x1080CaptureSupersampledTwiceHasThatSizeAndThe1024x768CapturesSound) {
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
    std::vector<std::string> hd = {"--size", "1920x1080", "--supersample", "2"};
    hd.insert(hd.end(), outputs.begin(), outputs.end());
    const support::ProcessResult large = support::runProcess(
        support::captureArgs(data, dir.file("hd"), hd), dir.path(), {}, RUN_SECONDS);
    ASSERT_TRUE(large.exited && large.status == 0) << large.err;
    const support::ProcessResult usual = support::runProcess(
        support::captureArgs(data, dir.file("usual"), outputs), dir.path(), {}, RUN_SECONDS);
    ASSERT_TRUE(usual.exited && usual.status == 0) << usual.err;

    const auto probe = [&](const std::string& folder) {
        return support::runTool({"ffprobe", "-v", "error", "-show_entries",
                                 "stream=codec_name,width,height,duration", "-of", "csv=p=0",
                                 folder + "/v.mp4"},
                                dir.path());
    };
    EXPECT_EQ(probe(dir.file("hd")), "h264,1920,1080,2.500000\naac,2.500000\n");
    EXPECT_EQ(probe(dir.file("usual")), "h264,1024,768,2.500000\naac,2.500000\n");

    const auto sound = [&](const std::string& folder) {
        return support::runTool(
            {"ffmpeg", "-v", "error", "-i", folder + "/v.mp4", "-map", "0:a", "-f", "s16le", "-"},
            dir.path());
    };
    const std::string hdSound = sound(dir.file("hd"));
    EXPECT_GT(hdSound.find_first_not_of('\0'), 0u);
    EXPECT_NE(hdSound.find_first_not_of('\0'), std::string::npos) << "the music plays";
    EXPECT_TRUE(hdSound == sound(dir.file("usual")));
    EXPECT_TRUE(support::readFile(dir.file("hd") + "/a.wav") ==
                support::readFile(dir.file("usual") + "/a.wav"));
}

} // namespace
