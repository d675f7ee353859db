// Any moment of the show, reached without drawing the frames before it. The
// beat ticks follow only from how many bytes the audio callback has delivered,
// and the callback delivers whole buffers on a fixed schedule, so a straight
// run on a fixed frame clock can be replayed with the decoding and the drawing
// left out: the frames' state steps run as they would, the skipped buffers
// are only counted, and the decoder is then put at the sample they reach.
#include "driver/driver.h"

#include "music/music.h"
#include "platform/platform.h"
#include "scene/scene.h"

#include <GL/gl.h>

#include <cmath>

namespace {

// The frame grid of a host on the real clock: vyx-capture's default rate.
constexpr double GRID_FRAMES_PER_SECOND = 60.0;

// The millisecond count at `frame` on a fixed clock of `frameMs` a frame, as
// a host on that clock reads it.
uint32_t fixedClockMs(int64_t frame, double frameMs) {
    return uint32_t(uint64_t(std::floor(double(frame) * frameMs)) & 0xFFFFFFFFu);
}

} // namespace

double seekFrameRate() {
    const double fixed = platform::fixedFrameRate();
    return fixed > 0.0 ? fixed : GRID_FRAMES_PER_SECOND;
}

int64_t seekFrameAt(double seconds) {
    return seconds <= 0.0 ? 0 : std::llround(seconds * seekFrameRate());
}

double playbackStartSeconds() {
    const double frameMs = 1000.0 / seekFrameRate();
    // Asked every frame (the seek bar's length); the answer changes only with
    // the clock's rate.
    static double knownFrameMs = 0.0;
    static double knownSeconds = 0.0;
    if (frameMs == knownFrameMs) {
        return knownSeconds;
    }
    knownFrameMs = frameMs;
    SpeedMeter meter;
    float factor = INITIAL_SPEED_FACTOR;
    float clock = 0.0f;
    for (int64_t frame = 0;; ++frame) {
        factor = meter.measure(fixedClockMs(frame, frameMs), factor);
        if (clock > PLAYBACK_START_CLOCK) {
            knownSeconds = double(frame) * frameMs / 1000.0;
            return knownSeconds;
        }
        clock += factor;
    }
}

double musicEndSeconds(double musicSeconds) {
    return playbackStartSeconds() + musicSeconds;
}

double showLengthSeconds() {
    const int64_t length = showMusic().length;
    return length < 0 ? 0.0
                      : musicEndSeconds(double(length) / double(platform::AUDIO_BYTES_PER_SECOND));
}

int64_t seekShow(int64_t frame) {
    const double frameMs = 1000.0 / seekFrameRate();
    const MusicStream& music = showMusic();
    if (music.length < 0) {
        return -1; // with no length the skipped buffers can't be counted
    }
    platform::lockAudio();
    resetMusicState();
    resetScene();
    resetLetterColour();
    scroller = Scroller();
    beatState = BeatState();
    resetClearColour();
    resetFrameLoop();

    MusicPosition played;
    double audioStartMs = -1.0;
    int64_t buffers = 0;
    int64_t reached = 0;
    // A target past the end of the music stops where the music ended: the
    // fade-out follows from there.
    for (; reached < frame && !musicAtEnd; ++reached) {
        skipFrame(fixedClockMs(reached, frameMs));
        if (playbackStarted && audioStartMs < 0.0) {
            audioStartMs = double(reached) * frameMs;
        }
        // The buffers the device plays once this frame is presented.
        const double presentedMs = double(reached + 1) * frameMs;
        while (audioStartMs >= 0.0 && platform::audioBufferDueMs(audioStartMs, buffers) <= presentedMs) {
            skipAudio(played, music.length, platform::AUDIO_BUFFER_BYTES);
            ++buffers;
        }
    }

    glClearColor(clearColour[0], clearColour[1], clearColour[2], clearColour[3]);
    restoreDrawingLeftovers();
    seekMusic(showMusic(), played);
    platform::seekFrameClock(reached, audioStartMs, buffers);
    settleFrameLoop(double(reached) * frameMs, fixedClockMs(reached, frameMs));
    platform::unlockAudio();
    return reached;
}
