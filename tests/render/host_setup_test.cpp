// The headless host as a capture sets it up: the settings its options give,
// and the check, on the real GL, that frames of the asked size can be drawn.
#include "capture/host_setup.h"
#include "capture/options.h"

#include <gtest/gtest.h>

namespace {

CaptureOptions parsed(const std::vector<std::string>& args) {
    const ParsedOptions result = parseOptions(args);
    EXPECT_EQ(result.error, "");
    return result.options;
}

TEST(HostSetup, TheOptionsSetTheClockTheRendererTheLinesAndTheEscape) {
    const platform::headless::Settings plain = hostSettings(parsed({}));
    EXPECT_EQ(plain.framesPerSecond, 60.0);
    EXPECT_TRUE(plain.softwareRendering);
    EXPECT_EQ(plain.supersample, 1);
    EXPECT_TRUE(plain.script.empty());
    // Escape at 2.5 s of a 24 fps clock is frame 60.
    const platform::headless::Settings chosen =
        hostSettings(parsed({"--fps", "24", "--gpu", "--supersample", "3", "--escape-at", "2.5"}));
    EXPECT_EQ(chosen.framesPerSecond, 24.0);
    EXPECT_FALSE(chosen.softwareRendering);
    EXPECT_EQ(chosen.supersample, 3);
    ASSERT_EQ(chosen.script.size(), 1u);
    EXPECT_EQ(chosen.script[0].poll, 60);
    EXPECT_TRUE(chosen.script[0].input.escape);
    // From 2 s, frame 48, the capture's first: Escape at its 12th poll.
    const platform::headless::Settings later =
        hostSettings(parsed({"--fps", "24", "--start", "2", "--escape-at", "2.5"}));
    ASSERT_EQ(later.script.size(), 1u);
    EXPECT_EQ(later.script[0].poll, 12);
}

TEST(HostSetup, FramesTheGlCanDrawPassAndOthersAreNamedWithTheirSize) {
    EXPECT_EQ(drawingProblem(parsed({"--size", "640x360", "--supersample", "2"})), "");
    // llvmpipe's surfaces end at 16384 pixels a side.
    const std::string tooBig = drawingProblem(parsed({"--size", "8192x6144", "--supersample", "4"}));
    EXPECT_EQ(tooBig.rfind("the headless GL cannot draw 32768x24576 frames (8192x6144 supersampled "
                           "4 times): ",
                           0),
              0u)
        << tooBig;
}

} // namespace
