// The frame loop: the viewer's keys, one frame of the show or the picture a
// pause holds, a screenshot of it when asked for, the player's overlay over
// it, the buffer swap, and what watches the show.
#include "driver/controls.h"
#include "driver/frame_step.h"
#include "driver/picture.h"
#include "driver/picture_copy.h"
#include "driver/player_overlay.h"
#include "driver/show_window.h"

#include "music/music.h"
#include "platform/platform.h"

#include <GL/gl.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

// The picture a pause holds: the whole window, bars and all.
PictureCopy held;

PixelRect wholeWindow() { return {0, 0, windowWidth(), windowHeight()}; }

// Tells the host where the show stands; true when the host shows it itself.
bool reportPosition() {
    const double seconds = momentOnShow();
    const double length = showLengthSeconds();
    const std::string text = formatShowTime(seconds, 0) + " / " + formatShowTime(length, 0);
    return platform::showPosition({seconds, length, frameAt(seconds), text.c_str()});
}

// The window's picture as it is now, before anything of the player's is drawn
// over it, saved as vyx-MmSS.SSSs.png after the moment it shows.
void saveScreenshot(const std::string& dir) {
    std::string moment = formatShowTime(momentOnShow(), 3);
    moment.replace(moment.find(':'), 1, "m");
    const std::string name = "vyx-" + moment + "s.png";
    const int width = windowWidth(), height = windowHeight();
    std::vector<uint8_t> rgb(size_t(width) * size_t(height) * 3);
    GLint alignment = 4;
    glGetIntegerv(GL_PACK_ALIGNMENT, &alignment);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGB, GL_UNSIGNED_BYTE, rgb.data());
    glPixelStorei(GL_PACK_ALIGNMENT, alignment);
    std::string error;
    if (platform::savePicture(dir, name, width, height, rgb, error)) {
        std::printf("vyx: saved %s\n", name.c_str());
    } else {
        std::fprintf(stderr, "vyx: %s\n", error.c_str());
    }
    std::fflush(stdout);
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
    const FrameRequest request = applyControls(input);
    if (request.end) {
        return false;
    }
    const bool played = request.plan == FramePlan::PLAY || request.plan == FramePlan::PLAY_HOLD;
    if (played) {
        stepFrame(FramePass::SHOW, platform::milliseconds(), showClocks());
    }
    if (request.plan == FramePlan::PLAY_HOLD || request.plan == FramePlan::HOLD_DRAWN) {
        held.take(wholeWindow());
    } else if (request.plan == FramePlan::HOLD && held.holds()) {
        held.draw(wholeWindow(), windowWidth(), windowHeight(), false);
    }
    if (request.screenshot) {
        saveScreenshot(pictureDir());
    }
    PlayerOverlay overlay;
    if (!reportPosition() && playerOverlay(overlay)) {
        drawPlayerOverlay(overlay, fitPicture(windowWidth(), windowHeight()), windowWidth(),
                          windowHeight());
    }
    platform::swapBuffers();
    if (played && showObserver().afterFrame) {
        showObserver().afterFrame();
    }
    return !showFinished || loopShow();
}
