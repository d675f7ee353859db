// The show's thread runs the hooks (the headless host calls the audio sink
// from inside the buffer swap, the driver its tick and frame hooks) and reads
// each frame back; the writer thread turns frames into PNG files and feeds
// ffmpeg. abandon() alone may come from a third thread.
#include "capture/capture_session.h"

#include "capture/frame_pixels.h"
#include "capture/stop_signals.h"
#include "driver/driver.h"
#include "music/music.h"
#include "platform/platform.h"
#include "scene/scene.h"

#include <GL/gl.h>

#include <cstdio>
#include <unistd.h>

namespace {

// Frames read back and not yet written: enough to ride out the frames that
// take longer to draw or to encode than the rest.
constexpr int FRAME_BUFFERS = 4;

} // namespace

CaptureSession::CaptureSession(const CaptureOptions& options, const std::string& outDir,
                               const ShowLengthHints& hints, StagedOutputs& staged)
    : options_(options), outDir_(outDir), staged_(staged),
      renderWidth_(options.width * options.supersample),
      renderHeight_(options.height * options.supersample),
      progress_(hints, std::to_string(options.width) + "x" + std::to_string(options.height),
                isatty(STDERR_FILENO) != 0),
      pipeline_(FRAME_BUFFERS, [this](CapturedFrame& frame, std::string& error) {
          return writeFrame(frame, error);
      }) {
    for (double seconds : options_.pngTimes) {
        pngFrames_.insert(firstFrameAtOrAfter(seconds, options_.fps));
    }
}

bool CaptureSession::open(std::string& error) {
    if (!options_.wavFile.empty()) {
        const std::string name = outputPath(outDir_, options_.wavFile);
        const std::string path = staged_.stage(name, error);
        if (path.empty() || !wav_.open(path, name, error)) {
            return false;
        }
    }
    if (!options_.traceFile.empty()) {
        const std::string name = outputPath(outDir_, options_.traceFile);
        const std::string path = staged_.stage(name, error);
        if (path.empty() || !trace_.open(path, name, error)) {
            return false;
        }
    }
    if (!options_.timingsFile.empty()) {
        const std::string name = outputPath(outDir_, options_.timingsFile);
        const std::string path = staged_.stage(name, error);
        if (path.empty() || !times_.open(path, name, error)) {
            return false;
        }
    }
    if (!options_.mp4File.empty()) {
        // ffmpeg writes this file once the first frame is there.
        mp4Path_ = staged_.stage(outputPath(outDir_, options_.mp4File), error);
        if (mp4Path_.empty()) {
            return false;
        }
    }
    return true;
}

void CaptureSession::install() {
    platform::headless::Settings settings;
    settings.framesPerSecond = double(options_.fps);
    settings.softwareRendering = !options_.gpu;
    settings.supersample = options_.supersample;
    if (options_.escapeAt >= 0.0) {
        settings.escapeAtFrame = firstFrameAtOrAfter(options_.escapeAt, options_.fps);
    }
    settings.audioSink = [this](const uint8_t* bytes, int len, double playMs) {
        onAudio(bytes, len, playMs);
    };
    platform::headless::configure(settings);
    ShowObserver observer;
    observer.afterTick = [this] { onTick(); };
    observer.afterFrame = [this] { onFrame(); };
    observeShow(observer);
    // Frame 0's render time includes the show's start-up.
    frameStartMs_ = progress_.elapsedSeconds() * 1000.0;
    drawnScene_ = sceneIndex;
}

ShowScreen CaptureSession::screen() const {
    return {DisplayMode::MODE_SWITCH, renderWidth_, renderHeight_};
}

int64_t CaptureSession::framesRun() const {
    return platform::headless::frameCount();
}

std::vector<double> CaptureSession::missedTimes() const {
    std::vector<double> missed;
    for (double seconds : options_.pngTimes) {
        if (firstFrameAtOrAfter(seconds, options_.fps) >= framesRun()) {
            missed.push_back(seconds);
        }
    }
    return missed;
}

void CaptureSession::fail(const std::string& error) {
    if (failure_.empty()) {
        failure_ = error;
    }
    showFinished = true; // the frame loop stops after this frame; shutdown runs as usual
}

void CaptureSession::onAudio(const uint8_t* bytes, int len, double playMs) {
    if (!options_.wavFile.empty() && !wav_.write(bytes, size_t(len))) {
        fail(""); // closing the file reports why
    }
    if (!mp4Path_.empty()) {
        audioTrack_.addBuffer(bytes, len, playMs);
    }
}

void CaptureSession::onTick() {
    // Ticks run before the swap, so the frame in progress is the one presented next.
    if (!options_.traceFile.empty() && !trace_.writeTick(platform::headless::frameCount())) {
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
    captured.mp4 = !mp4Path_.empty();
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
    if (!options_.traceFile.empty() && !trace_.writeFrame(frame)) {
        fail(""); // closing the file reports why
    }
    const bool png =
        (options_.pngEvery > 0 && frame % options_.pngEvery == 0) || pngFrames_.count(frame) > 0;
    if (png || !mp4Path_.empty()) {
        readFrame(frame, png, times);
    }
    if (pipeline_.failed()) {
        fail(pipeline_.failure());
    }
    if (options_.frameLimit > 0 && frame + 1 >= options_.frameLimit) {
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

bool CaptureSession::writeFrame(CapturedFrame& frame, std::string& error) {
    FrameTimes times;
    double start = nowMs();
    const uint8_t* pixels = frame.pixels.data();
    if (options_.supersample > 1) {
        shrunk_.resize(size_t(options_.width) * size_t(options_.height) * FRAME_PIXEL_BYTES);
        shrinkFrame(pixels, options_.width, options_.height, options_.supersample, shrunk_.data());
        pixels = shrunk_.data();
    }
    // The picture for PNG is the frame for the video too: RGB rows top first
    // are a quarter fewer bytes through the pipe than RGBA and leave ffmpeg
    // no flip to do, which saves it more than packing them here costs.
    frameToPicture(pixels, options_.width, options_.height, picture_);
    times.convertMs = nowMs() - start;
    bool written = true;
    if (frame.png) {
        start = nowMs();
        char name[32];
        std::snprintf(name, sizeof name, "frame-%06lld.png", static_cast<long long>(frame.number));
        const std::string finalPath = outDir_ + "/" + name;
        const std::string path = staged_.stage(finalPath, error);
        written = !path.empty() && writePng(path, finalPath, picture_, error);
        times.pngMs = nowMs() - start;
    }
    if (written && frame.mp4) {
        start = nowMs();
        written = writeMp4Frame(frame, error);
        times.pipeMs = nowMs() - start;
    }
    times_.update(frame.number, [&times](FrameTimes& record) {
        record.convertMs = times.convertMs;
        record.pngMs = times.pngMs;
        record.pipeMs = times.pipeMs;
    });
    return written;
}

bool CaptureSession::writeMp4Frame(const CapturedFrame& frame, std::string& error) {
    if (!mp4Running_) {
        std::string problem;
        mp4Running_ = mp4_.start(mp4Path_, options_.width, options_.height, options_.fps, problem);
        if (!mp4Running_) {
            error = "cannot write " + outputPath(outDir_, options_.mp4File) + ": " + problem;
            return false;
        }
    }
    // A failed write leaves `error` empty: finishing ffmpeg reports why.
    return mp4_.writeFrame(picture_.pixels.data(), picture_.pixels.size(), frame.sound.data(),
                           frame.sound.size());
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
    auto note = [&problems](const std::string& problem) {
        problems += (problems.empty() ? "" : "\n") + problem;
    };
    std::string problem;
    if (!wav_.close(problem)) {
        note(problem);
    }
    if (!trace_.close(problem)) {
        note(problem);
    }
    if (!times_.close(framesRun(), problem)) {
        note(problem);
    }
    if (mp4Running_ && !mp4_.finish(problem)) {
        note("cannot write " + outputPath(outDir_, options_.mp4File) + ": " + problem);
    }
    mp4Running_ = false;
    error = problems;
    return problems.empty();
}

void CaptureSession::abandon() {
    mp4_.kill();
}
