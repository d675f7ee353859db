// The frame loop: the viewer's keys, one frame of the show (or the same
// picture again while paused), the buffer swap, and what watches the show.
#include "driver/controls.h"
#include "driver/frame_step.h"

#include "music/music.h"
#include "platform/platform.h"

namespace {

// Tells the host where the show stands, for a seek bar.
void reportPosition() {
    const double seconds = showClocks().position.showMs / 1000.0;
    const double length = showLengthSeconds();
    const std::string text = formatShowTime(seconds, 0) + " / " + formatShowTime(length, 0);
    platform::showPosition({seconds, length, frameAt(seconds), text.c_str()});
}

} // namespace

bool runFrame() {
    if (showFinished) {
        return false;
    }
    const platform::Input input = platform::pollInput();
    if (input.quitNow) {
        return false;
    }
    applyControls(input);
    reportPosition();
    const FramePass pass = showPaused() ? FramePass::HOLD : FramePass::SHOW;
    stepFrame(pass, platform::milliseconds(), showClocks());
    platform::swapBuffers();
    if (pass == FramePass::SHOW && showObserver().afterFrame) {
        showObserver().afterFrame();
    }
    return !showFinished;
}
