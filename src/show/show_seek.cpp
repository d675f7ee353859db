// Any moment of the show, reached without drawing the frames before it. The
// beat ticks follow only from how many bytes the audio callback has delivered,
// and the callback delivers whole buffers on a fixed schedule, so a straight
// run can be replayed from the show's start with the decoding and the drawing
// left out: the frames' steps run as they would, the skipped buffers are only
// counted, and the decoder is then put at the sample they reach. The last
// frame before the target is drawn, unseen, so that GL is left as a straight
// run leaves it. The same replay, run once to the end at start-up, tells how
// long the show lasts.
#include "show/frame_step.h"
#include "show/show_state.h"

#include "music/music.h"
#include "platform/platform.h"
#include "scene/scene.h"

#include <cstdio>
#include <vector>

namespace {

// A straight run replayed from the show's start, and where it has brought
// the show and its sound.
class Replay {
public:
    explicit Replay(int64_t musicLength) : musicLength_(musicLength) { resetShowState(); }

    // Frame `frame()` as a straight run steps it, and the buffers the device
    // plays once that frame is presented.
    void step(FramePass pass) {
        stepFrame(pass, gridClockMs(frame_), showClocks());
        if (playbackStarted && audioStartMs_ < 0.0) {
            audioStartMs_ = gridFrameMs(frame_);
        }
        const double presentedMs = gridFrameMs(frame_ + 1);
        while (audioStartMs_ >= 0.0 &&
               platform::audioBufferDueMs(audioStartMs_, buffers_) <= presentedMs) {
            skipAudio(played_, musicLength_, platform::AUDIO_BUFFER_BYTES);
            ++buffers_;
        }
        ++frame_;
    }

    int64_t frame() const { return frame_; }              // frames replayed
    const MusicPosition& played() const { return played_; } // what the skipped buffers delivered
    double audioStartMs() const { return audioStartMs_; } // when the device was unpaused; negative not yet
    int64_t buffers() const { return buffers_; }          // buffers the device has played

private:
    int64_t musicLength_;
    int64_t frame_ = 0;
    MusicPosition played_;
    double audioStartMs_ = -1.0;
    int64_t buffers_ = 0;
};

// The show from its start to `target`, or to the frame after the music ended
// should that come first; the last frame replayed is drawn when it is the
// frame before `target`.
Replay replayTo(int64_t target, int64_t musicLength) {
    Replay run(musicLength);
    while (run.frame() < target && !musicAtEnd) {
        if (run.frame() + 1 == target) {
            // GL as the skipped drawing would have left it, then the last
            // frame's own drawing on top.
            restoreDrawingLeftovers();
            run.step(FramePass::REPLAY_DRAWN);
        } else {
            run.step(FramePass::REPLAY);
        }
    }
    return run;
}

// What a straight run of the whole show is: its frames and chapters; none
// while unknown.
int64_t showFrames = 0;
std::vector<Chapter> chapters;

} // namespace

void surveyShow() {
    MusicStream& music = showMusic();
    showFrames = 0;
    chapters.clear();
    if (!musicSeekable(music)) {
        return;
    }
    platform::lockAudio();
    Replay run(music.length);
    chapters.push_back({0, sceneIndex});
    while (!showFinished) {
        run.step(FramePass::REPLAY);
        // A tick's new scene shows from the next frame on.
        if (sceneIndex != chapters.back().scene) {
            chapters.push_back({run.frame(), sceneIndex});
        }
    }
    showFrames = run.frame();
    resetShowState();
    platform::unlockAudio();
}

double showLengthSeconds() { return double(showFrames) / gridFrameRate(); }

const std::vector<Chapter>& showChapters() { return chapters; }

int64_t seekShow(int64_t frame, bool holdSound) {
    MusicStream& music = showMusic();
    if (!musicSeekable(music)) {
        // With no length the skipped buffers can't be counted.
        std::fprintf(stderr, "vyx: the music can't be played from %s: its file can't seek\n",
                     formatShowTime(gridFrameMs(frame) / 1000.0).c_str());
        return -1;
    }
    platform::lockAudio();
    Replay at = replayTo(frame, music.length);
    if (at.frame() < frame && at.frame() > 0) {
        // The music ended first: once more, to draw the frame before the end.
        at = replayTo(at.frame(), music.length);
    }
    if (!seekMusic(music, at.played())) {
        streamEnded = true;
        musicAtEnd = true;
    }
    platform::seekFrameClock(at.frame(), at.audioStartMs(), at.buffers());
    // The clocks the replay read go on from the host's own clock.
    shiftClocks(platform::milliseconds() - gridClockMs(at.frame()));
    platform::pauseAudio(holdSound || !playbackStarted);
    platform::unlockAudio();
    return at.frame();
}
