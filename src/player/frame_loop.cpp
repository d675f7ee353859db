// The frame loop: the viewer's keys, one frame of the show (at the render
// scale) or the picture a pause holds, a screenshot of it when asked for, the
// player's overlay over it, the buffer swap, the frame-time log, and what
// watches the show.
#include "player/controls.h"
#include "player/frame_times.h"
#include "player/picture_copy.h"
#include "player/player_overlay.h"
#include "player/render_scale.h"
#include "player/window_pixels.h"

#include "music/music.h"

#include <GL/gl.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace {

// The display's frame budget: one refresh.
constexpr double FRAME_BUDGET_MS = 1000.0 / platform::DISPLAY_REFRESH_HZ;
// The picture auto never draws smaller: the size the show was made for.
constexpr int64_t FULL_SIZE_PIXELS = int64_t(SHOW_WIDTH) * SHOW_HEIGHT;

struct Loop {
    PictureCopy held; // the picture a pause holds: the whole window, bars and all
    RenderScale scale = RenderScale::fixedAt(1.0);
    double stretchBeganMs = 0.0; // in a frame drawn small, when its picture was done
    int scaleChosenFor = 0; // windowContexts() and the window's size the scale was chosen for
    int scaleChosenWidth = 0;
    int scaleChosenHeight = 0;
    FrameTimes times;
    int64_t presented = 0;
    double lastPresentMs = -1.0;
    // What the window shows since the last frame presented: the held picture,
    // and the overlay over it or not. A paused show draws again only when
    // that would change.
    bool heldOnScreen = false;
    bool overlayOnScreen = false;
};
Loop loop;

int windowWidth() { return showWindow().width; }
int windowHeight() { return showWindow().height; }
int windowContexts() { return showWindow().contexts; }

PixelRect wholeWindow() { return {0, 0, windowWidth(), windowHeight()}; }

// The render scale for the window as it is: auto follows the frames only
// where the picture is larger than the size the show was made for.
void chooseScale() {
    if (loop.scaleChosenFor == windowContexts() && loop.scaleChosenWidth == windowWidth() &&
        loop.scaleChosenHeight == windowHeight()) {
        return;
    }
    loop.scaleChosenFor = windowContexts();
    loop.scaleChosenWidth = windowWidth();
    loop.scaleChosenHeight = windowHeight();
    const double asked = playerSettings().renderScale;
    const PixelRect picture = fitPicture(windowWidth(), windowHeight());
    const bool large = int64_t(picture.width) * picture.height > FULL_SIZE_PIXELS;
    loop.scale = asked != RENDER_SCALE_AUTO ? RenderScale::fixedAt(asked)
                 : large                    ? RenderScale::following(FRAME_BUDGET_MS)
                                            : RenderScale::fixedAt(1.0);
    if (loop.scale.follows() || loop.scale.scale() < 1.0) {
        // The stretch's drawing compiled now, on pixels the frame then
        // clears, rather than in the first frame drawn small (a stall of a
        // tenth of a second).
        stretchPicture({picture.x, picture.y, 1, 1}, {picture.x, picture.y, 2, 2}, windowWidth(),
                       windowHeight());
    }
}

// One frame of the show at `scale`: below 1 drawn small, then stretched over
// the picture. Where the scale follows the frames, GL is waited for before
// the stretch, so that the stretch's own cost is told apart.
void playAtScale(double scale) {
    if (scale >= 1.0) {
        ::playFrame();
        return;
    }
    const PixelRect drawn = drawPictureAt(scale);
    ::playFrame();
    if (loop.scale.follows()) {
        glFinish();
        loop.stretchBeganMs = platform::preciseMs();
    }
    drawPictureAt(1.0);
    stretchPicture(drawn, fitPicture(windowWidth(), windowHeight()), windowWidth(), windowHeight());
}

// A frame while the window can't be seen: the show moves on with its music,
// nothing is drawn, and the window's picture is drawn anew once it is shown.
void playUnseen() {
    playFrameUnseen();
    platform::passFrameUnseen();
    loop.heldOnScreen = false;
}

// Tells the host where the show stands; true when the host shows it itself.
bool reportPosition() {
    const double seconds = momentOnShow();
    const double length = showLengthSeconds();
    const std::string text = placeText();
    const PlayerSettings& player = playerSettings();
    return platform::showPosition({seconds, length, frameAt(seconds), text.c_str(), showPaused(),
                                   player.muted, player.volume, viewerActions()});
}

// The window's picture as it is now, before anything of the player's is drawn
// over it, saved as vyx-MmSS.SSSs.png after the moment it shows, or as
// vyx-MmSS.SSSs-2.png and on where that is taken: a file there is never
// replaced. What became of it goes to the overlay and the terminal.
void saveScreenshot(const std::string& dir) {
    std::string moment = formatShowTime(momentOnShow(), 3);
    moment.replace(moment.find(':'), 1, "m");
    const std::string stem = "vyx-" + moment + "s";
    std::string name = stem + ".png";
    for (int n = 2; std::filesystem::exists(std::filesystem::path(dir) / name); ++n) {
        name = stem + "-" + std::to_string(n) + ".png";
    }
    const int width = windowWidth(), height = windowHeight();
    const size_t pixels = size_t(width) * size_t(height);
    // RGBA, the one format every GL reads back (WebGL offers no other).
    std::vector<uint8_t> rgba(pixels * 4);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    std::vector<uint8_t> rgb(pixels * 3);
    for (size_t pixel = 0; pixel < pixels; ++pixel) {
        std::copy_n(&rgba[pixel * 4], 3, &rgb[pixel * 3]);
    }
    std::string error;
    if (platform::savePicture(dir, name, width, height, rgb, error)) {
        std::printf("vyx: saved %s\n", name.c_str());
        showMessage("saved " + name);
    } else {
        std::fprintf(stderr, "vyx: %s\n", error.c_str());
        showMessage(error);
    }
    std::fflush(stdout);
}

// One turn of the loop: the viewer's input, then the frame it asks for;
// false once the show is over or asked to end.
bool playerFrame() {
    const double startMs = platform::preciseMs();
    if (showFinished) {
        return false;
    }
    const platform::Input input = platform::pollInput();
    const FrameRequest request = applyControls(input);
    if (request.end) {
        return false;
    }
    if (request.plan == FramePlan::PLAY && !request.screenshot && !platform::windowShown()) {
        playUnseen();
        return !showFinished || loopShow();
    }
    chooseScale();
    PlayerOverlay overlay;
    bool overlaid = playerOverlay(overlay);
    // Paused, with nothing asked for and the window as it was: nothing is
    // drawn until the viewer does something or the overlay is over.
    if (request.plan == FramePlan::HOLD && loop.heldOnScreen && input == platform::Input{} &&
        overlaid == loop.overlayOnScreen) {
        platform::awaitInput(nextChangeMs());
        return true;
    }
    const bool played = request.plan == FramePlan::PLAY || request.plan == FramePlan::PLAY_HOLD;
    // A picture to hold or to save is drawn whole: the frame's budget no
    // longer matters.
    const bool whole = request.plan != FramePlan::PLAY || request.screenshot;
    const double scale = whole ? 1.0 : loop.scale.scale();
    if (played) {
        playAtScale(scale);
    }
    if (request.plan == FramePlan::PLAY_HOLD || request.plan == FramePlan::HOLD_DRAWN) {
        loop.held.take(wholeWindow());
    } else if (request.plan == FramePlan::HOLD && loop.held.holds()) {
        loop.held.draw(windowWidth(), windowHeight());
    }
    if (request.screenshot) {
        saveScreenshot(playerSettings().pictureDir);
        overlaid = playerOverlay(overlay); // with what became of it
    }
    // The place the frame just drawn shows; a host that shows it itself
    // needs no overlay.
    const bool hostShowsPlace = reportPosition();
    if (overlaid && !hostShowsPlace) {
        drawPlayerOverlay(overlay, fitPicture(windowWidth(), windowHeight()), windowWidth(),
                          windowHeight());
    }
    if (!whole && loop.scale.needsWork()) {
        // The frame's work, its pixels drawn, apart from any wait for the display.
        glFinish();
        const double doneMs = platform::preciseMs();
        loop.scale.frameTook(doneMs - startMs, scale < 1.0 ? doneMs - loop.stretchBeganMs : 0.0);
    }
    platform::swapBuffers();
    if (request.plan == FramePlan::PLAY_HOLD) {
        holdPausedSound();
    }
    const double presentedMs = platform::preciseMs();
    if (request.plan == FramePlan::PLAY && loop.lastPresentMs >= 0.0) {
        loop.scale.presentedAfter(presentedMs - loop.lastPresentMs);
    }
    if (!playerSettings().frameTimesFile.empty()) {
        loop.times.note(loop.presented, momentOnShow(),
                        loop.lastPresentMs < 0.0 ? 0.0 : presentedMs - loop.lastPresentMs, scale);
    }
    ++loop.presented;
    loop.lastPresentMs = presentedMs;
    loop.heldOnScreen = request.plan != FramePlan::PLAY;
    loop.overlayOnScreen = overlaid;
    if (played) {
        framePresented();
    }
    return !showFinished || loopShow();
}

} // namespace

void startPlayer(const PlayerSettings& settings) {
    resetControls(settings);
    loop = Loop();
}

bool runFrame() {
    if (playerFrame()) {
        return true;
    }
    const std::string& log = playerSettings().frameTimesFile;
    std::string error;
    if (!log.empty() && !loop.times.write(log, error)) {
        std::fprintf(stderr, "vyx: %s\n", error.c_str());
    }
    return false;
}
