// The viewer's hold on the show: pause, seeks by the keys, a seek bar and the
// chapters, each landing on a frame of the grid, frame steps, the window's
// switch, the sound's level, and the quit requests. A paused show holds a
// picture: the frame after the pause, or a frame of the grid a seek or a step
// has drawn exactly as a straight run draws it, so that a screenshot of it is
// that frame.
#include "player/controls.h"
#include "player/player_clock.h"

#include "music/music.h"
#include "scene/scene.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace {

// The arrows move the show by these many seconds.
constexpr double SEEK_STEP_SECONDS = 10.0;
constexpr double LONG_SEEK_STEP_SECONDS = 60.0;
// 9 and 0 move the sound's level by this many percent.
constexpr int VOLUME_STEP = 10;
// How long the overlay stays after a key.
constexpr uint32_t OVERLAY_MS = 2000;
// f presses this close together are one: their count says whether to switch
// (two end where they started), and none is lost to the new window.
constexpr uint32_t FULL_SCREEN_SETTLE_MS = 150;
// Page Up this far into a chapter goes back to its start, and otherwise to
// the chapter before.
constexpr double CHAPTER_BACK_SECONDS = 5.0;

struct Controls {
    PlayerSettings player;
    bool paused = false;
    int64_t heldFrame = -1;   // the frame of the grid the held picture shows; -1 none
    bool endAsked = false;    // a quit request: the show ends, even with --loop
    int quitRequests = 0;     // the second ends the show at once
    int fullScreenPresses = 0; // not yet acted on, the last at fullScreenPressedMs
    uint32_t fullScreenPressedMs = 0;
    bool overlay = false;     // shown since overlayFromMs
    bool overlayVolume = false;
    std::string message;      // the overlay's line about a screenshot; "" none
    uint32_t overlayFromMs = 0;
    // The host's millisecond count at which the frame after the held one
    // would have begun: what the clocks go on from when the show does.
    uint32_t pausedAtMs = 0;
    PlayerClock clock;
    int64_t actions = 0;      // what viewerActions() says
};
Controls controls;

// Brings the show to `frame`, the player's clock with it.
int64_t seekTo(int64_t frame, bool holdSound) {
    const int64_t reached = seekShow(frame, holdSound);
    controls.clock.restart();
    return reached;
}

// A viewer's pause of the sound, and its going on, which also lets go of a
// device a seek while paused left paused. Before the start gate the device
// is still paused and stays so.
void setSoundHeld(bool held) {
    if (!playbackStarted) {
        return;
    }
    platform::holdAudio(held);
    if (!held) {
        platform::pauseAudio(false);
    }
}

void applyVolume() {
    platform::setVolume(controls.player.muted ? 0 : controls.player.volume);
}

void showOverlay(bool volume) {
    ++controls.actions;
    controls.overlay = true;
    controls.overlayVolume = volume;
    controls.message.clear();
    controls.overlayFromMs = platform::milliseconds();
}

void pauseShow() {
    controls.paused = true;
    setSoundHeld(controls.paused);
}

void resumeShow() {
    controls.paused = false;
    controls.heldFrame = -1;
    setSoundHeld(false);
    // The pause is no part of any frame's length, nor of the frames' time.
    shiftClocks(platform::milliseconds() - controls.pausedAtMs);
}

// Switches between full screen at the desktop's own size and a framed window
// (the size the show was started with, or the largest 4:3 one that fits),
// keeping the 4:3 picture; a message on standard error when it can't.
// `lost` says the show must end: a texture could no longer be loaded.
void toggleFullScreen(bool& lost) {
    lost = false;
    const ShowWindow& window = showWindow();
    if (!window.desktopKnown) {
        std::fprintf(stderr, "vyx: no full screen: the desktop's size is unknown\n");
        return;
    }
    const bool toWindow = window.mode == platform::WindowMode::FULL_SCREEN;
    const platform::WindowMode mode =
        toWindow ? platform::WindowMode::FRAMED : platform::WindowMode::FULL_SCREEN;
    const int width = toWindow ? window.framedWidth : window.desktopWidth;
    const int height = toWindow ? window.framedHeight : window.desktopHeight;
    if (!switchShowWindow(width, height, mode, lost) && !lost) {
        std::fprintf(stderr, "vyx: cannot switch to %s: %s\n",
                     toWindow ? "a window" : "full screen", platform::lastError());
    }
}

// Pauses on frame `frame` of the grid, drawn as a straight run draws it: the
// show is brought to just after it, the frame drawn on the way.
bool holdGridFrame(int64_t frame) {
    pauseShow();
    const int64_t reached = seekTo(frame + 1, true);
    if (reached < 1) {
        return false;
    }
    controls.heldFrame = reached - 1;
    controls.pausedAtMs = platform::milliseconds();
    return true;
}

// `seconds` as a player's clock shows them: the whole seconds passed.
std::string truncatedTime(double seconds) {
    // A frame's time on the grid lies a hair off its whole seconds either way.
    return formatShowTime(std::floor(seconds + 1e-6), 0);
}

// The frame of the grid on show.
int64_t frameOnShow() {
    return controls.heldFrame >= 0 ? controls.heldFrame : frameAt(momentOnShow());
}

// The first frame of the chapter `steps` chapters after (or before) the one
// on show; the show's first frame going back from the first chapter, and the
// frame on show where no chapter lies ahead.
int64_t chapterFrame(int steps) {
    const std::vector<Chapter>& chapters = showChapters();
    const int64_t from = frameOnShow();
    if (chapters.empty()) {
        return from;
    }
    size_t on = 0; // the chapter on show
    while (on + 1 < chapters.size() && chapters[on + 1].frame <= from) {
        ++on;
    }
    long target = long(on) + steps;
    if (steps < 0 && double(from - chapters[on].frame) / gridFrameRate() > CHAPTER_BACK_SECONDS) {
        ++target; // first back to the start of this one
    }
    if (target >= long(chapters.size())) {
        return from;
    }
    return chapters[size_t(std::max(target, 0L))].frame;
}

// The frame of the grid `steps` frames after (or before) the one on show.
int64_t steppedFrame(int steps) {
    if (controls.heldFrame >= 0) {
        return std::max<int64_t>(0, controls.heldFrame + steps);
    }
    // From the frame of the grid the moment on show is nearest, as the page
    // and the overlay show it.
    return std::max<int64_t>(0, frameAt(momentOnShow()) + steps);
}

} // namespace

void resetControls(const PlayerSettings& settings) {
    controls = Controls();
    controls.player = settings;
    applyVolume();
}

bool showPaused() { return controls.paused; }

int64_t viewerActions() { return controls.actions; }

const PlayerSettings& playerSettings() { return controls.player; }

double momentOnShow() {
    if (controls.heldFrame >= 0) {
        return gridFrameMs(controls.heldFrame) / 1000.0;
    }
    const double moment = controls.clock.read(
        framesSeconds(), musicPlaying() ? std::optional(musicPlayedSeconds()) : std::nullopt);
    const double length = showLengthSeconds();
    return gridFrameMs(frameAt(length > 0.0 ? std::min(moment, length) : moment)) / 1000.0;
}

FrameRequest applyControls(const platform::Input& input) {
    FrameRequest request;
    bool drawn = false;  // a seek has drawn the frame to hold
    bool pausing = false; // the frame this pass draws is to be held
    // The second quit request ends the show at once, as its viewer means.
    controls.quitRequests += input.quitPresses;
    if (input.quitNow || controls.quitRequests >= 2) {
        request.end = true;
        return request;
    }
    if (input.escape) {
        controls.endAsked = true;
        streamEnded = true;
        // A paused show goes on, so that it can fade out.
        if (showPaused()) {
            resumeShow();
        }
    }
    if (input.toggleMute) {
        controls.player.muted = !controls.player.muted;
        applyVolume();
        showOverlay(true);
    }
    if (input.volumeSteps != 0) {
        controls.player.volume =
            std::clamp(controls.player.volume + input.volumeSteps * VOLUME_STEP, 0, MAX_VOLUME);
        controls.player.muted = false;
        applyVolume();
        showOverlay(true);
    }
    const uint32_t now = platform::milliseconds();
    if (input.fullScreenPresses > 0) {
        controls.fullScreenPresses += input.fullScreenPresses;
        controls.fullScreenPressedMs = now;
    }
    if (controls.fullScreenPresses > 0 &&
        now - controls.fullScreenPressedMs >= FULL_SCREEN_SETTLE_MS) {
        const bool toggle = controls.fullScreenPresses % 2 == 1;
        controls.fullScreenPresses = 0;
        bool lost = false;
        if (toggle) {
            toggleFullScreen(lost);
        }
        request.end = lost;
        // A new context has lost the held picture: the moment is drawn again.
        if (toggle && controls.paused && !lost) {
            drawn = holdGridFrame(controls.heldFrame >= 0 ? controls.heldFrame
                                                          : frameAt(momentOnShow()));
        }
    }
    if (input.resizedWidth > 0 && input.resizedHeight > 0) {
        resizeWindow(input.resizedWidth, input.resizedHeight);
        // The held picture was the old size's: the moment is drawn again.
        if (controls.paused && !drawn) {
            drawn = holdGridFrame(controls.heldFrame >= 0 ? controls.heldFrame
                                                          : frameAt(momentOnShow()));
        }
    }
    if (input.togglePause) {
        if (controls.paused) {
            resumeShow();
        } else {
            // The sound stops once the frame the pause holds is presented
            // (holdPausedSound), so that picture and sound stop together.
            controls.paused = true;
            controls.heldFrame = -1;
            pausing = true;
        }
        showOverlay(false);
    }
    // The viewer asked for the end: a seek would take it back.
    const bool ending = streamEnded && !musicAtEnd;
    double target = -1.0;
    if (input.toStart) {
        target = 0.0;
    } else if (input.seekTo >= 0.0) {
        target = input.seekTo;
    } else if (input.seekSteps != 0 || input.longSeekSteps != 0) {
        target = std::max(0.0, momentOnShow() + input.seekSteps * SEEK_STEP_SECONDS +
                                   input.longSeekSteps * LONG_SEEK_STEP_SECONDS);
    }
    if (target >= 0.0 && !ending) {
        if (controls.paused) {
            drawn = holdGridFrame(frameAt(target));
            pausing = false;
        } else {
            seekTo(frameAt(target), false);
        }
        showOverlay(false);
    }
    if (input.chapterSteps != 0 && !ending) {
        const int64_t frame = chapterFrame(input.chapterSteps);
        if (controls.paused) {
            drawn = holdGridFrame(frame);
            pausing = false;
        } else {
            seekTo(frame, false);
        }
        showOverlay(false);
    }
    if (input.frameSteps != 0 && !ending) {
        drawn = holdGridFrame(steppedFrame(input.frameSteps));
        pausing = false;
        showOverlay(false);
    }
    request.screenshot = input.screenshot;
    request.plan = drawn     ? FramePlan::HOLD_DRAWN
                   : pausing ? FramePlan::PLAY_HOLD
                   : controls.paused ? FramePlan::HOLD
                                     : FramePlan::PLAY;
    return request;
}

std::string placeText() {
    const double moment = momentOnShow();
    const double length = showLengthSeconds();
    // A player's clock shows the second it is in; paused, the frame to the
    // millisecond, as a screenshot names it.
    std::string text = controls.paused ? formatShowTime(moment, 3) : truncatedTime(moment);
    if (length > 0.0) {
        text += " / " + truncatedTime(length);
    }
    if (controls.paused) {
        text += "  frame " + std::to_string(frameAt(moment));
    }
    return text;
}

std::string chapterText() {
    const std::vector<Chapter>& chapters = showChapters();
    const int64_t frame = frameOnShow();
    size_t on = 0;
    while (on + 1 < chapters.size() && chapters[on + 1].frame <= frame) {
        ++on;
    }
    return chapters.empty() ? ""
                            : "scene " + std::to_string(on + 1) + " of " +
                                  std::to_string(chapters.size()) + ": " +
                                  sceneName(chapters[on].scene);
}

void showMessage(const std::string& message) {
    showOverlay(false);
    controls.message = message;
}

bool playerOverlay(PlayerOverlay& overlay) {
    if (!controls.overlay) {
        return false;
    }
    if (uint32_t(platform::milliseconds() - controls.overlayFromMs) >= OVERLAY_MS) {
        controls.overlay = false;
        return false;
    }
    overlay.place = placeText();
    overlay.chapter = chapterText();
    overlay.paused = controls.paused;
    overlay.showVolume = controls.overlayVolume;
    overlay.volume = controls.player.volume;
    overlay.muted = controls.player.muted;
    overlay.message = controls.message;
    return true;
}

void holdPausedSound() {
    if (controls.paused) {
        setSoundHeld(true);
        controls.pausedAtMs = platform::milliseconds();
    }
}

uint32_t nextChangeMs() {
    const uint32_t now = platform::milliseconds();
    uint32_t next = platform::UNTIL_INPUT;
    if (controls.overlay) {
        const uint32_t shown = now - controls.overlayFromMs;
        next = shown < OVERLAY_MS ? OVERLAY_MS - shown : 0;
    }
    if (controls.fullScreenPresses > 0) {
        const uint32_t waited = now - controls.fullScreenPressedMs;
        next = std::min(next, waited < FULL_SCREEN_SETTLE_MS ? FULL_SCREEN_SETTLE_MS - waited : 0);
    }
    return next;
}

bool loopShow() {
    if (!controls.player.loop || !showFinished || !musicAtEnd || controls.endAsked) {
        return false;
    }
    return seekTo(0, controls.paused) >= 0;
}
