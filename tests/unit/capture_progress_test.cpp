// vyx-capture's progress report: a line redrawn in place on a terminal, and
// plain lines at each tenth of the estimated show elsewhere (a log).
#include "capture/progress.h"

#include "support/fixtures.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

// Everything the progress report writes for frames 1..frames, then finish().
std::string report(const ShowLengthHints& hints, bool terminal, int64_t frames) {
    std::FILE* out = std::tmpfile();
    EXPECT_NE(out, nullptr);
    ProgressLine progress(hints, "640x360", terminal, out);
    for (int64_t done = 1; done <= frames; ++done) {
        progress.update(done, 1500.0);
    }
    progress.finish(frames, 1500.0);
    std::string text;
    std::rewind(out);
    for (int c = std::fgetc(out); c != EOF; c = std::fgetc(out)) {
        text += char(c);
    }
    std::fclose(out);
    return text;
}

ShowLengthHints twoHundredFrames() {
    ShowLengthHints hints;
    hints.fps = 60;
    hints.frameLimit = 200; // no music known: the limit alone sets the length
    return hints;
}

TEST(CaptureProgress, InALogALinePerTenthOfTheShowWithItsFrameAndShowTime) {
    const std::vector<std::string> printed = support::lines(report(twoHundredFrames(), false, 200));
    ASSERT_EQ(printed.size(), 10u);
    for (size_t tenth = 1; tenth <= 10; ++tenth) {
        // A tenth of 200 frames is 20; frame 20 * t ends at t / 3 s at 60 fps.
        const int frame = int(tenth) * 20;
        char start[64];
        std::snprintf(start, sizeof start, "vyx-capture: %3d%%  frame %d  show 0:%05.2f  640x360  ",
                      int(tenth) * 10, frame, frame / 60.0);
        EXPECT_EQ(printed[tenth - 1].rfind(start, 0), 0u) << printed[tenth - 1];
    }
    EXPECT_EQ(report(twoHundredFrames(), false, 200).find('\r'), std::string::npos);
}

TEST(CaptureProgress, InALogNothingWhileTheLengthIsUnknown) {
    ShowLengthHints hints;
    hints.fps = 60;
    EXPECT_EQ(report(hints, false, 500), "");
}

TEST(CaptureProgress, OnATerminalOneLineRedrawnInPlaceAndEndedOnce) {
    const std::string text = report(twoHundredFrames(), true, 200);
    ASSERT_FALSE(text.empty());
    EXPECT_EQ(text.front(), '\r');
    EXPECT_EQ(text.back(), '\n');
    EXPECT_EQ(text.find('\n'), text.size() - 1);
    EXPECT_EQ(text.find('%'), std::string::npos);
    // The last drawing is the final state.
    EXPECT_NE(text.find("frame 200  show 0:03.33  640x360  ", text.rfind('\r')), std::string::npos)
        << text;
}

} // namespace
