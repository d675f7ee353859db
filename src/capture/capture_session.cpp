// The hooks run inside the show's frame: what they do between the frame's
// drawing and its swap is what the show's own timing sees, so each hook does
// its part and hands the rest to the writer thread.
#include "capture/capture_session.h"

#include "capture/chapters.h"
#include "capture/frame_pixels.h"
#include "capture/host_setup.h"
#include "capture/stop_signals.h"
#include "player/player.h"
#include "music/music.h"
#include "platform/headless/headless.h"
#include "scene/scene.h"

#include <GL/gl.h>

#include <unistd.h>

namespace {

// Frames read back and not yet written: enough to ride out the frames that
// take longer to draw or to encode than the rest.
constexpr int FRAME_BUFFERS = 4;

} // namespace

CaptureSession::CaptureSession(const CaptureOptions& options, const OutputPlan& plan,
                               const ShowLengthHints& hints, StagedOutputs& staged)
    : options_(options), plan_(plan), staged_(staged), video_(plan.wants(Output::MP4)),
      startFrame_(frameAt(options.startSeconds)), hints_(hints),
      renderWidth_(options.width * options.supersample),
      renderHeight_(options.height * options.supersample),
      audioTrack_(AudioTrack::sampleAtFrame(startFrame_, options.fps)),
      progress_(hints, std::to_string(options.width) + "x" + std::to_string(options.height),
                isatty(STDERR_FILENO) != 0),
      writer_(options, plan, staged, times_),
      pipeline_(FRAME_BUFFERS, [this](CapturedFrame& frame, std::string& error) {
          return writer_.write(frame, error);
      }) {
    times_.startAt(startFrame_);
}

bool CaptureSession::open(std::string& error) {
    for (const PlannedFile& file : plan_.files()) {
        const std::string path = staged_.stage(file.path, error);
        if (path.empty() || !openFile(file, path, error)) {
            return false;
        }
    }
    return true;
}

bool CaptureSession::openFile(const PlannedFile& file, const std::string& path,
                              std::string& error) {
    switch (file.output) {
    case Output::WAV:
        return wav_.open(path, file.path, error);
    case Output::TRACE:
        return trace_.open(path, file.path, error);
    case Output::CHAPTERS:
        // Written once the data folder is the working one (install).
        writer_.setChaptersFile(path);
        return chapters_.open(path, file.path, error);
    case Output::TIMINGS:
        return times_.open(path, file.path, error);
    case Output::MP4:
        writer_.setVideoFile(path, file.path); // ffmpeg opens it with the first frame
        return true;
    case Output::STILLS:
        break; // staged frame by frame by the writer
    }
    return true;
}

bool CaptureSession::closeFile(const PlannedFile& file, std::string& error) {
    switch (file.output) {
    case Output::WAV:
        return wav_.close(error);
    case Output::TRACE:
        return trace_.close(error);
    case Output::CHAPTERS:
        return chapters_.close(error);
    case Output::TIMINGS:
        return times_.close(framesRun(), error);
    case Output::MP4:
        return writer_.finish(error);
    case Output::STILLS:
        break; // each written whole by the writer
    }
    return true;
}

bool CaptureSession::writeChapters(std::string& error) {
    if (!chapters_.isOpen()) {
        return true;
    }
    // The show's whole run, found as start-up finds it; the capture ends at
    // its end or sooner, where the options say. Music that can't be read is
    // the show's to report, as it starts.
    if (!musicFileSeconds(MUSIC_FILE) || !surveyMusic()) {
        return true;
    }
    int64_t last = std::llround(showLengthSeconds() * double(options_.fps)) - 1;
    if (const int64_t estimate = estimateLastFrame(hints_, -1.0); hints_.escapeAt >= 0.0) {
        last = std::min(last, estimate);
    }
    if (options_.frameLimit > 0) {
        last = std::min(last, startFrame_ + options_.frameLimit - 1);
    }
    if (plan_.lastFrameAsked() >= 0) {
        last = std::min(last, plan_.lastFrameAsked());
    }
    const std::string text = chapterMetadata(showChapters(), startFrame_, last, options_.fps);
    std::string closing;
    if (!chapters_.write(text.data(), text.size()) || !chapters_.close(closing)) {
        error = closing;
        return false;
    }
    return true;
}

void CaptureSession::install() {
    platform::headless::Settings settings = hostSettings(options_);
    settings.audioSink = [this](const uint8_t* bytes, int len, double playMs) {
        onAudio(bytes, len, playMs);
    };
    platform::headless::configure(settings);
    ShowObserver observer;
    observer.afterTick = [this] { onTick(); };
    observer.afterFrame = [this] { onFrame(); };
    observeShow(observer);
    // Frame 0's render time includes the show's start-up.
    frameStartMs_ = nowMs();
    drawnScene_ = sceneIndex;
}

ShowScreen CaptureSession::screen() const {
    return {DisplayMode::MODE_SWITCH, renderWidth_, renderHeight_};
}

int64_t CaptureSession::framesRun() const {
    return platform::headless::frameCount();
}

void CaptureSession::fail(const std::string& error) {
    if (failure_.empty()) {
        failure_ = error;
    }
    showFinished = true; // the frame loop stops after this frame; shutdown runs as usual
}

void CaptureSession::onAudio(const uint8_t* bytes, int len, double playMs) {
    if (plan_.wants(Output::WAV) && !wav_.write(bytes, size_t(len))) {
        fail(""); // closing the file reports why
    }
    if (video_) {
        audioTrack_.addBuffer(bytes, len, playMs);
    }
}

void CaptureSession::onTick() {
    // Ticks run before the swap, so the frame in progress is the one presented next.
    if (plan_.wants(Output::TRACE) && !trace_.writeTick(platform::headless::frameCount())) {
        fail(""); // closing the file reports why
    }
}

void CaptureSession::readFrame(int64_t frame, bool png, FrameTimes& times) {
    const double start = nowMs();
    CapturedFrame& captured = pipeline_.acquire();
    const double acquired = nowMs();
    times.waitMs = acquired - start;
    captured.number = frame;
    captured.png = png;
    captured.mp4 = video_;
    captured.pixels.resize(size_t(renderWidth_) * size_t(renderHeight_) * FRAME_PIXEL_BYTES);
    glReadPixels(0, 0, renderWidth_, renderHeight_, GL_RGBA, GL_UNSIGNED_BYTE,
                 captured.pixels.data());
    times.readbackMs = nowMs() - acquired;
    captured.sound.clear();
    if (captured.mp4) {
        audioTrack_.takeUntil(AudioTrack::sampleAtFrame(frame + 1, options_.fps), captured.sound);
    }
    pipeline_.submit();
}

void CaptureSession::onFrame() {
    const int64_t frame = platform::headless::frameCount() - 1;
    FrameTimes times;
    times.scene = drawnScene_;
    times.startMs = frameStartMs_;
    times.renderMs = nowMs() - frameStartMs_;
    if (plan_.wants(Output::TRACE) && !trace_.writeFrame(frame)) {
        fail(""); // closing the file reports why
    }
    const bool png = plan_.stillAt(frame);
    if (png || video_) {
        readFrame(frame, png, times);
    }
    if (pipeline_.failed()) {
        fail(pipeline_.failure());
    }
    if ((options_.frameLimit > 0 && frame + 1 >= startFrame_ + options_.frameLimit) ||
        (plan_.lastFrameAsked() >= 0 && frame >= plan_.lastFrameAsked())) {
        showFinished = true; // the limit ends the run like the show's own end would
    }
    if (stoppedBy_ == 0 && stop_signals::received() != 0) {
        stoppedBy_ = stop_signals::received();
        showFinished = true; // this frame is the last; every output then closes as usual
    }
    progress_.update(frame + 1, platform::headless::audioStartMs());
    times_.update(frame, [&times](FrameTimes& record) {
        // The writer fills in its own stages.
        record.scene = times.scene;
        record.startMs = times.startMs;
        record.renderMs = times.renderMs;
        record.readbackMs = times.readbackMs;
        record.waitMs = times.waitMs;
    });
    drawnScene_ = sceneIndex;
    frameStartMs_ = nowMs();
}

bool CaptureSession::finish(std::string& error) {
    pipeline_.finish();
    if (pipeline_.failed()) {
        fail(pipeline_.failure());
    }
    if (framesRun() > 0) {
        progress_.finish(framesRun(), platform::headless::audioStartMs());
    }
    std::string problems = failure_;
    for (const PlannedFile& file : plan_.files()) {
        std::string problem;
        if (!closeFile(file, problem)) {
            problems += (problems.empty() ? "" : "\n") + problem;
        }
    }
    error = problems;
    return problems.empty();
}

void CaptureSession::abandon() {
    writer_.abandon();
}
