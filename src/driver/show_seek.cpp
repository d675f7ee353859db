// Any moment of the show, reached without drawing the frames before it. The
// beat ticks follow only from how many bytes the audio callback has delivered,
// and the callback delivers whole buffers on a fixed schedule, so a straight
// run on the grid's fixed clock can be replayed from the show's start with the
// decoding and the drawing left out: the frames' steps run as they would, the
// skipped buffers are only counted, and the decoder is then put at the sample
// they reach. The last frame before the target is drawn, unseen, so that GL is
// left as a straight run leaves it.
#include "driver/show_seek.h"

#include "driver/frame_step.h"
#include "driver/show_state.h"
#include "driver/timeline.h"
#include "music/music.h"
#include "platform/platform.h"
#include "scene/scene.h"

#include <cstdio>

namespace {

// Where a replay has brought the show and its sound.
struct Replayed {
    int64_t frame = 0;         // frames replayed
    MusicPosition played;      // what the skipped buffers delivered
    double audioStartMs = -1.0; // when the device was unpaused; negative not yet
    int64_t buffers = 0;       // buffers the device has played
};

// The show from its start to `target`, or to the frame after the music ended
// should that come first; the last frame replayed is drawn when it is the
// frame before `target`.
Replayed replay(int64_t target, int64_t musicLength) {
    resetShowState();
    Replayed at;
    const FrameClocks clocks = showClocks();
    for (; at.frame < target && !musicAtEnd; ++at.frame) {
        FramePass pass = FramePass::REPLAY;
        if (at.frame + 1 == target) {
            // GL as the skipped drawing would have left it, then the last
            // frame's own drawing on top.
            restoreDrawingLeftovers();
            pass = FramePass::REPLAY_DRAWN;
        }
        stepFrame(pass, gridClockMs(at.frame), clocks);
        if (playbackStarted && at.audioStartMs < 0.0) {
            at.audioStartMs = gridFrameMs(at.frame);
        }
        // The buffers the device plays once this frame is presented.
        const double presentedMs = gridFrameMs(at.frame + 1);
        while (at.audioStartMs >= 0.0 &&
               platform::audioBufferDueMs(at.audioStartMs, at.buffers) <= presentedMs) {
            skipAudio(at.played, musicLength, platform::AUDIO_BUFFER_BYTES);
            ++at.buffers;
        }
    }
    return at;
}

} // namespace

int64_t seekShow(int64_t frame, bool holdSound) {
    MusicStream& music = showMusic();
    if (!musicSeekable(music)) {
        // With no length the skipped buffers can't be counted.
        std::fprintf(stderr, "vyx: the music can't be played from %s: its file can't seek\n",
                     formatShowTime(gridFrameMs(frame) / 1000.0).c_str());
        return -1;
    }
    platform::lockAudio();
    Replayed at = replay(frame, music.length);
    if (at.frame < frame && at.frame > 0) {
        // The music ended first: once more, to draw the frame before the end.
        at = replay(at.frame, music.length);
    }
    if (!seekMusic(music, at.played)) {
        streamEnded = true;
        musicAtEnd = true;
    }
    platform::seekFrameClock(at.frame, at.audioStartMs, at.buffers);
    // The clocks the replay read go on from the host's own clock.
    const uint32_t shift = platform::milliseconds() - gridClockMs(at.frame);
    const FrameClocks clocks = showClocks();
    clocks.meter.windowStart += shift;
    clocks.position.clockMs += shift;
    platform::pauseAudio(holdSound || !playbackStarted);
    platform::unlockAudio();
    return at.frame;
}
