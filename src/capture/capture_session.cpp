// Everything here runs on the show's main thread, abandon() excepted: the
// headless host calls the audio sink from inside the buffer swap, and the
// driver's hooks run after each tick and each presented frame.
#include "capture/capture_session.h"

#include "capture/stop_signals.h"
#include "driver/driver.h"
#include "music/music.h"
#include "platform/platform.h"
#include "scene/scene.h"

#include <GL/gl.h>

#include <cstdio>
#include <cstring>
#include <unistd.h>

CaptureSession::CaptureSession(const CaptureOptions& options, const std::string& outDir,
                               const ShowLengthHints& hints, StagedOutputs& staged)
    : options_(options), outDir_(outDir), staged_(staged),
      progress_(hints, isatty(STDERR_FILENO) != 0) {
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

void CaptureSession::readFrame(FrameTimes& times) {
    // GL's rows run bottom first; pictures and video want the top row first.
    const size_t rowBytes = size_t(CAPTURE_WIDTH) * 3;
    glRows_.resize(rowBytes * CAPTURE_HEIGHT);
    const double start = nowMs();
    glReadPixels(0, 0, CAPTURE_WIDTH, CAPTURE_HEIGHT, GL_RGB, GL_UNSIGNED_BYTE, glRows_.data());
    const double read = nowMs();
    times.readbackMs = read - start;
    picture_.width = CAPTURE_WIDTH;
    picture_.height = CAPTURE_HEIGHT;
    picture_.pixels.resize(glRows_.size());
    for (int row = 0; row < CAPTURE_HEIGHT; ++row) {
        std::memcpy(picture_.pixels.data() + size_t(row) * rowBytes,
                    glRows_.data() + size_t(CAPTURE_HEIGHT - 1 - row) * rowBytes, rowBytes);
    }
    times.convertMs = nowMs() - read;
}

void CaptureSession::writeMp4Frame(int64_t frame, FrameTimes& times) {
    const std::string name = outputPath(outDir_, options_.mp4File);
    std::string error;
    if (frame == 0) {
        mp4Running_ = mp4_.start(mp4Path_, CAPTURE_WIDTH, CAPTURE_HEIGHT, options_.fps, error);
        if (!mp4Running_) {
            fail("cannot write " + name + ": " + error);
            return;
        }
    }
    if (!mp4Running_) {
        return;
    }
    // The sound up to this frame's end first: ffmpeg reads both pipes in step.
    audioChunk_.clear();
    audioTrack_.takeUntil(AudioTrack::sampleAtFrame(frame + 1, options_.fps), audioChunk_);
    const double start = nowMs();
    if (!mp4_.writeAudio(audioChunk_.data(), audioChunk_.size()) ||
        !mp4_.writeVideo(picture_.pixels.data(), picture_.pixels.size())) {
        fail(""); // finishing ffmpeg reports why
    }
    times.pipeMs = nowMs() - start;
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
        readFrame(times);
    }
    if (png) {
        const double start = nowMs();
        char name[32];
        std::snprintf(name, sizeof name, "frame-%06lld.png", static_cast<long long>(frame));
        const std::string finalPath = outDir_ + "/" + name;
        std::string error;
        const std::string path = staged_.stage(finalPath, error);
        if (path.empty() || !writePng(path, finalPath, picture_, error)) {
            fail(error);
        }
        times.pngMs = nowMs() - start;
    }
    if (!mp4Path_.empty()) {
        writeMp4Frame(frame, times);
    }
    if (options_.frameLimit > 0 && frame + 1 >= options_.frameLimit) {
        showFinished = true; // the limit ends the run like the show's own end would
    }
    if (stoppedBy_ == 0 && stop_signals::received() != 0) {
        stoppedBy_ = stop_signals::received();
        showFinished = true; // this frame is the last; every output then closes as usual
    }
    progress_.update(frame + 1, platform::headless::audioStartMs());
    times_.update(frame, [&times](FrameTimes& record) { record = times; });
    drawnScene_ = sceneIndex;
    frameStartMs_ = nowMs();
}

bool CaptureSession::finish(std::string& error) {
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
