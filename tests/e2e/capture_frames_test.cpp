// The real vyx-capture's frames on their way to the encoder: ffmpeg is handed
// exactly the frames written as PNG (a stand-in ffmpeg keeps what it is
// given, and its own arguments say how to read it), the video shows them the
// right way up and in their colours, and neither the size nor supersampling
// changes the trace or the sound.
#include "capture/ffmpeg_pipe.h"
#include "platform/png_file.h"
#include "support/capture_output.h"
#include "support/fixtures.h"
#include "support/process.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr double RUN_SECONDS = 600.0;
// Frame 408 (6.8 s) is well into the picture; the run ends just after it.
constexpr int64_t STILL = 408;
const std::string FRAMES = "410";

using support::captureArgs;

// A short show's data, and its capture at the usual size for reference.
struct Show {
    support::TempDir dir;
    std::string data = dir.file("data");
    std::string reference = dir.file("reference");
    support::ProcessResult referenceRun;

    Show() {
        fs::create_directory(data);
        support::copyShowData(data);
        support::writeTestOgg(data + "/zove.ogg", 8.0);
        referenceRun = support::runProcess(
            captureArgs(data, reference,
                        {"--frames", FRAMES, "--wav", "a.wav", "--trace", "t.jsonl"}),
            dir.path(), {}, RUN_SECONDS);
    }
};

const Show& show() {
    static const Show made;
    return made;
}

// A supersampled capture at another size whose ffmpeg is a stand-in that
// keeps its arguments, the frames and the sound it is given.
struct HandedOver {
    support::TempDir dir;
    std::string bin = dir.file("bin");
    std::string out = dir.file("out");
    support::ProcessResult run;
    std::vector<std::string> args; // the stand-in's, one a line

    HandedOver() {
        fs::create_directory(bin);
        support::writeFile(bin + "/ffmpeg", "#!/bin/sh\n"
                                            "printf '%s\\n' \"$@\" >" +
                                                dir.file("args") +
                                                "\n"
                                                "cat /dev/fd/3 >" +
                                                dir.file("sound.raw") +
                                                " &\n"
                                                "cat >" +
                                                dir.file("frames.raw") +
                                                "\n"
                                                "wait\n"
                                                "for last; do :; done\n"
                                                ": >\"$last\"\n");
        fs::permissions(bin + "/ffmpeg", fs::perms::owner_all);
        run = support::runProcess(
            captureArgs(show().data, out,
                        {"--size", "320x240", "--supersample", "2", "--frames", FRAMES,
                         "--png-every", "100", "--png-times", "6.8", "--mp4", "v.mp4", "--wav",
                         "a.wav", "--trace", "t.jsonl"}),
            dir.path(), {{"PATH", bin + ":" + std::getenv("PATH")}}, RUN_SECONDS);
        args = support::lines(support::readFile(dir.file("args")));
    }

    // The value after `option` among the arguments before the first input.
    std::string inputOption(const std::string& option) const {
        for (size_t i = 0; i + 1 < args.size() && args[i] != "-i"; ++i) {
            if (args[i] == option) {
                return args[i + 1];
            }
        }
        ADD_FAILURE() << "no " << option << " before the first input";
        return "";
    }

    // The frames as ffmpeg reads them, by its own arguments: RGB, top row first.
    std::string framesAsRgb() const {
        std::vector<std::string> convert = {"ffmpeg",
                                            "-v",
                                            "error",
                                            "-f",
                                            "rawvideo",
                                            "-pix_fmt",
                                            inputOption("-pix_fmt"),
                                            "-s",
                                            inputOption("-s"),
                                            "-i",
                                            dir.file("frames.raw")};
        for (size_t i = 0; i + 1 < args.size(); ++i) {
            if (args[i] == "-vf") {
                convert.insert(convert.end(), {"-vf", args[i + 1]});
            }
        }
        convert.insert(convert.end(), {"-f", "rawvideo", "-pix_fmt", "rgb24", "-"});
        return support::runTool(convert, dir.path());
    }
};

const HandedOver& handedOver() {
    static const HandedOver made;
    return made;
}

TEST(CaptureFrames, TheFramesHandedToTheEncoderAreTheFramesWrittenAsPng) {
    if (!programInPath("ffmpeg")) {
        GTEST_SKIP() << "ffmpeg is not installed";
    }
    const HandedOver& capture = handedOver();
    ASSERT_TRUE(capture.run.exited && capture.run.status == 0) << capture.run.err;
    EXPECT_EQ(capture.inputOption("-s"), "320x240");
    const std::string rgb = capture.framesAsRgb();
    const size_t frameBytes = 320 * 240 * 3;
    ASSERT_EQ(rgb.size(), std::stoul(FRAMES) * frameBytes);
    for (int64_t frame :
         {int64_t(0), int64_t(100), int64_t(200), int64_t(300), int64_t(400), STILL}) {
        char name[32];
        std::snprintf(name, sizeof name, "/frame-%06lld.png", static_cast<long long>(frame));
        const RgbPicture png = support::readPngFile(capture.out + name);
        ASSERT_EQ(png.pixels.size(), frameBytes) << name;
        EXPECT_EQ(
            std::memcmp(png.pixels.data(), rgb.data() + size_t(frame) * frameBytes, frameBytes), 0)
            << "frame " << frame << " differs from " << name;
    }
}

TEST(CaptureFrames, NeitherSizeNorSupersamplingChangesTheTraceOrTheSound) {
    const Show& reference = show();
    ASSERT_TRUE(reference.referenceRun.exited && reference.referenceRun.status == 0)
        << reference.referenceRun.err;
    const HandedOver& capture = handedOver();
    ASSERT_TRUE(capture.run.exited && capture.run.status == 0) << capture.run.err;
    for (const char* name : {"/a.wav", "/t.jsonl"}) {
        const std::string mine = support::readFile(capture.out + name);
        EXPECT_FALSE(mine.empty()) << name;
        EXPECT_TRUE(mine == support::readFile(reference.reference + name)) << name << " differs";
    }
}

TEST(CaptureFrames, TheSoundHandedToTheEncoderIsSilenceUntilPlaybackThenTheWavs) {
    const HandedOver& capture = handedOver();
    ASSERT_TRUE(capture.run.exited && capture.run.status == 0) << capture.run.err;
    const std::vector<uint8_t> wav = support::wavData(capture.out + "/a.wav");
    ASSERT_GE(wav.size(), 4u);
    ASSERT_TRUE(wav[0] != 0 || wav[1] != 0) << "the test's music starts with a sound";
    const std::string sound = support::readFile(capture.dir.file("sound.raw"));
    // 44100 / 60 = 735 samples of 4 bytes a frame, up to the end of the last one.
    EXPECT_EQ(sound.size(), std::stoul(FRAMES) * 735 * 4);
    const size_t silence = sound.find_first_not_of('\0');
    ASSERT_LT(silence, sound.size());
    EXPECT_EQ(silence % 4, 0u);
    const size_t played = sound.size() - silence;
    ASSERT_LE(played, wav.size());
    EXPECT_EQ(std::memcmp(wav.data(), sound.data() + silence, played), 0);
}

TEST(CaptureFrames, TheVideoShowsTheFramesWrittenAsPngTheRightWayUpInTheirColours) {
    if (!programInPath("ffmpeg")) {
        GTEST_SKIP() << "ffmpeg is not installed";
    }
    // 16:9: the picture is 360 * 4 / 3 = 480 wide, with (640 - 480) / 2 = 80 columns of bar a side.
    const int width = 640, height = 360, bar = 80;
    const std::string out = show().dir.file("video");
    const support::ProcessResult run =
        support::runProcess(captureArgs(show().data, out,
                                        {"--size", "640x360", "--supersample", "2", "--frames",
                                         FRAMES, "--png-times", "6.8", "--mp4", "v.mp4"}),
                            show().dir.path(), {}, RUN_SECONDS);
    ASSERT_TRUE(run.exited && run.status == 0) << run.err;
    const RgbPicture png = support::readPngFile(out + "/frame-000408.png");
    ASSERT_EQ(png.width, width);
    ASSERT_EQ(png.height, height);
    const std::string decoded =
        support::runTool({"ffmpeg", "-v", "error", "-i", out + "/v.mp4", "-vf",
                          "select=eq(n\\," + std::to_string(STILL) + ")", "-frames:v", "1", "-f",
                          "rawvideo", "-pix_fmt", "rgb24", "-"},
                         show().dir.path());
    ASSERT_EQ(decoded.size(), png.pixels.size());
    // Differences from the PNG as it is, upside down, and with red and blue
    // swapped: the video's compression leaves only the first small (a mean of
    // about 2 levels a channel, against 15 and 40 for the others).
    double same = 0.0, flipped = 0.0, swapped = 0.0;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const size_t at = (size_t(y) * width + size_t(x)) * 3;
            const size_t mirror = (size_t(height - 1 - y) * width + size_t(x)) * 3;
            for (size_t c = 0; c < 3; ++c) {
                const int video = uint8_t(decoded[at + c]);
                same += std::abs(video - png.pixels[at + c]);
                flipped += std::abs(video - png.pixels[mirror + c]);
                swapped += std::abs(video - png.pixels[at + 2 - c]);
            }
        }
    }
    EXPECT_LT(same / double(png.pixels.size()), 3.0);
    EXPECT_GT(flipped, 4.0 * same);
    EXPECT_GT(swapped, 4.0 * same);
    // The bars are black in the PNG, and the picture between them is not.
    bool barsBlack = true, pictureBlack = true;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const bool inBar = x < bar || x >= width - bar;
            for (size_t c = 0; c < 3; ++c) {
                const uint8_t value = png.pixels[(size_t(y) * width + size_t(x)) * 3 + c];
                (inBar ? barsBlack : pictureBlack) &= value == 0;
            }
        }
    }
    EXPECT_TRUE(barsBlack);
    EXPECT_FALSE(pictureBlack);
}

} // namespace
