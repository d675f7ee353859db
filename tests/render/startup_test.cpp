// Start-up's GL failures on the headless host, which refuses on demand: the
// attributes are asked for in their order with their values and the first
// refusal ends start-up; a refused video mode and a pending GL error end it
// with their messages, the GL error after a 5-second wait. The folder holds
// only the music, so a start-up that went on would report a missing picture.
#include "player/player.h"
#include "platform/headless/headless.h"

#include "support/fixtures.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

using platform::GlAttribute;
using Request = std::pair<GlAttribute, int>;

const std::vector<Request> ALL_REQUESTS = {
    {GlAttribute::RED_SIZE, 8},    {GlAttribute::GREEN_SIZE, 8},   {GlAttribute::BLUE_SIZE, 8},
    {GlAttribute::DEPTH_SIZE, 16}, {GlAttribute::DOUBLEBUFFER, 1}, {GlAttribute::SWAP_CONTROL, 1},
};

struct StartUpRun {
    std::string out, err;
    std::vector<Request> requests; // GL attributes asked for, in order
    double waitedMs = 0.0;         // virtual time spent (no frame is presented)
};

struct Failure {
    std::string name;
    int refusedRequest; // the attribute request refused, -1 none
    bool refuseWindow;
    bool leaveGlError;
    size_t requests; // how many attribute requests are made
    std::string out, err;
    double waitedMs;
};

StartUpRun runStartUp(const Failure& failure) {
    support::TempDir dir;
    support::writeTestOgg(dir.file("zove.ogg"), 0.5);
    support::WorkingDir inDir(dir.path());
    StartUpRun run;
    platform::headless::Settings settings;
    settings.grantGlAttribute = [&](GlAttribute attribute, int value) {
        run.requests.emplace_back(attribute, value);
        return int(run.requests.size()) - 1 != failure.refusedRequest;
    };
    settings.refuseWindow = failure.refuseWindow;
    settings.leaveGlError = failure.leaveGlError;
    platform::headless::configure(settings);
    const double before = platform::headless::virtualMs();
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    EXPECT_EQ(runShow(), 0);
    run.out = testing::internal::GetCapturedStdout();
    run.err = testing::internal::GetCapturedStderr();
    run.waitedMs = platform::headless::virtualMs() - before;
    return run;
}

TEST(StartUpGl, EachFailureEndsStartUpWithItsMessage) {
    const std::string attributes = "\nUnable to set gl attribs.";
    const std::vector<Failure> failures = {
        {"red size refused", 0, false, false, 1, "", attributes, 0.0},
        {"green size refused", 1, false, false, 2, "", attributes, 0.0},
        {"blue size refused", 2, false, false, 3, "", attributes, 0.0},
        {"depth size refused", 3, false, false, 4, "", attributes, 0.0},
        {"double buffer refused", 4, false, false, 5, "", attributes, 0.0},
        {"swap control refused", 5, false, false, 6, "", attributes, 0.0},
        {"video mode refused", -1, true, false, 6, "",
         "\nUnable to set 1024x768 video: video mode refused by the settings", 0.0},
        // GL_INVALID_ENUM is 0x500.
        {"GL error pending", -1, false, true, 6, "\nglGetError() = 500\n", "", 5000.0},
    };
    for (const Failure& failure : failures) {
        SCOPED_TRACE(failure.name);
        const StartUpRun run = runStartUp(failure);
        EXPECT_EQ(run.requests,
                  std::vector<Request>(ALL_REQUESTS.begin(),
                                       ALL_REQUESTS.begin() + long(failure.requests)));
        EXPECT_EQ(run.out, failure.out);
        EXPECT_EQ(run.err, failure.err);
        EXPECT_EQ(run.waitedMs, failure.waitedMs);
    }
}

} // namespace
