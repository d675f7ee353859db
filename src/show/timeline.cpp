// The show's timeline, shared by every host: the frame grid every seek and
// start time lands on (the fixed clock of a host that has one, so that a seek
// there meets its own frames exactly, and otherwise vyx-capture's default
// grid), when the music starts on it, and how long the show lasts.
#include "show/frame_step.h"

#include "music/music.h"
#include "platform/platform.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

double gridFrameRate() {
    const double fixed = platform::fixedFrameRate();
    return fixed > 0.0 ? fixed : double(platform::GRID_FRAMES_PER_SECOND);
}

int64_t frameAt(double seconds) { return platform::fixedClockFrameAt(seconds, gridFrameRate()); }

double gridFrameMs(int64_t frame) { return platform::fixedClockFrameMs(frame, gridFrameRate()); }

uint32_t gridClockMs(int64_t frame) { return platform::fixedClockMs(frame, gridFrameRate()); }

namespace {

// The frame of the grid on which the start gate lets the music begin: the
// first whose step opens it, the frame step run on the grid's clock from the
// show's start.
int64_t musicStartFrame() {
    // Asked every frame (the seek bar's length); the answer changes only with
    // the grid's rate.
    static double knownRate = 0.0;
    static int64_t knownFrame = 0;
    if (gridFrameRate() == knownRate) {
        return knownFrame;
    }
    knownRate = gridFrameRate();
    float factor = INITIAL_SPEED_FACTOR;
    float clock = 0.0f;
    SpeedMeter meter;
    ShowPosition place;
    const FrameClocks own{factor, clock, meter, place};
    knownFrame = 0;
    while (!stepFrame(FramePass::CLOCKS, gridClockMs(knownFrame), own)) {
        ++knownFrame;
    }
    return knownFrame;
}

} // namespace

double musicStartSeconds() { return gridFrameMs(musicStartFrame()) / 1000.0; }

double musicPlayedSeconds() {
    platform::lockAudio();
    const int64_t delivered = showMusic().delivered;
    platform::unlockAudio();
    return musicStartSeconds() + double(delivered) / double(platform::AUDIO_BYTES_PER_SECOND);
}

std::string startProblem(double startSeconds, double musicSeconds) {
    if (startSeconds <= 0.0) {
        return "";
    }
    if (musicSeconds < 0.0) {
        return "--start needs the music's length, which its file doesn't give";
    }
    const double end = musicStartSeconds() + musicSeconds;
    if (startSeconds > end) {
        return "--start " + formatShowTime(startSeconds) + " is past the end of the music at " +
               formatShowTime(end);
    }
    return "";
}

std::string formatShowTime(double seconds, int decimals) {
    // Rounded once, in whole units of the last digit, so that 59.999 s shows
    // as 1:00.00 and never as 0:60.00.
    int64_t scale = 1;
    for (int i = 0; i < decimals; ++i) {
        scale *= 10;
    }
    const int64_t units = std::llround(std::max(seconds, 0.0) * double(scale));
    const int64_t perMinute = 60 * scale;
    char text[48];
    if (decimals == 0) {
        std::snprintf(text, sizeof text, "%lld:%02lld", static_cast<long long>(units / perMinute),
                      static_cast<long long>(units % perMinute));
    } else {
        const int64_t rest = units % perMinute;
        std::snprintf(text, sizeof text, "%lld:%02lld.%0*lld",
                      static_cast<long long>(units / perMinute),
                      static_cast<long long>(rest / scale), decimals,
                      static_cast<long long>(rest % scale));
    }
    return text;
}
