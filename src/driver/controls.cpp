// The viewer's hold on the show: pause, and seeks by the keys and the seek
// bar, each landing on a frame of the grid.
#include "driver/controls.h"

#include "driver/frame_step.h"
#include "driver/show_seek.h"
#include "music/music.h"

#include <algorithm>

namespace {

// The arrows move the show by this much.
constexpr double SEEK_STEP_SECONDS = 10.0;

struct Controls {
    bool paused = false;
};
Controls controls;

// Where the music stands in show time, once it plays: the arrows move the
// music by their 10 s, whether or not a loaded machine has let the device
// keep up with the clock. Before the music, where the frames stand.
double musicShowSeconds() {
    if (!playbackStarted) {
        return showClocks().position.showMs / 1000.0;
    }
    platform::lockAudio();
    const int64_t delivered = showMusic().delivered;
    platform::unlockAudio();
    return musicStartSeconds() + double(delivered) / double(platform::AUDIO_BYTES_PER_SECOND);
}

// Before the start gate the device is still paused and stays so.
void holdSound(bool held) {
    if (playbackStarted) {
        platform::pauseAudio(held);
    }
}

void pauseShow() {
    controls.paused = true;
    holdSound(controls.paused);
}

void resumeShow() {
    controls.paused = false;
    holdSound(false);
    // The pause is no part of any frame's length, nor of the show's time.
    const uint32_t now = platform::milliseconds();
    const FrameClocks clocks = showClocks();
    clocks.meter.restart(now);
    clocks.position.clockMs = now;
}

void seekTo(double seconds) {
    // The seek leaves the device playing once the music has started.
    if (seekShow(frameAt(seconds)) >= 0 && controls.paused) {
        holdSound(true);
    }
}

} // namespace

void resetControls() { controls = Controls(); }

bool showPaused() { return controls.paused; }

void applyControls(const platform::Input& input) {
    if (input.escape) {
        streamEnded = true;
        if (controls.paused) {
            resumeShow();
        }
    }
    if (input.togglePause) {
        controls.paused ? resumeShow() : pauseShow();
    }
    double target = -1.0;
    if (input.toStart) {
        target = 0.0;
    } else if (input.seekTo >= 0.0) {
        target = input.seekTo;
    } else if (input.seekSteps != 0) {
        target = std::max(0.0, musicShowSeconds() + input.seekSteps * SEEK_STEP_SECONDS);
    }
    // The viewer asked for the end: a seek would take it back.
    const bool ending = streamEnded && !musicAtEnd;
    if (target >= 0.0 && !ending) {
        seekTo(target);
    }
}
