// Everything here runs on the show's main thread: the headless host calls the
// audio sink from inside the buffer swap, and the driver's hooks run after
// each tick and each presented frame.
#include "capture/capture_session.h"

#include "driver/driver.h"
#include "music/music.h"
#include "platform/platform.h"

#include <GL/gl.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

CaptureSession::CaptureSession(const CaptureOptions& options, const std::string& outDir,
                               const ShowLengthHints& hints)
    : options_(options), outDir_(outDir), progress_(hints) {
    for (double seconds : options_.pngTimes) {
        pngFrames_.insert(firstFrameAtOrAfter(seconds, options_.fps));
    }
}

bool CaptureSession::open(std::string& error) {
    if (!options_.wavFile.empty() && !wav_.open(outputPath(outDir_, options_.wavFile), error)) {
        return false;
    }
    if (!options_.traceFile.empty() &&
        !trace_.open(outputPath(outDir_, options_.traceFile), error)) {
        return false;
    }
    if (!options_.mp4File.empty()) {
        // ffmpeg itself starts with the first frame, so that a show that fails
        // to start leaves no half-made video behind; whether it could write the
        // file is found out now, while the message can still come first.
        const std::string path = outputPath(outDir_, options_.mp4File);
        std::FILE* probe = std::fopen(path.c_str(), "wb");
        if (probe == nullptr) {
            error = "cannot create " + path + ": " + std::strerror(errno);
            return false;
        }
        std::fclose(probe);
        std::remove(path.c_str());
        if (!programInPath("ffmpeg")) {
            error = FFMPEG_MISSING;
            return false;
        }
        mp4_ = std::make_unique<FfmpegPipe>();
    }
    return true;
}

void CaptureSession::install() {
    platform::headless::Settings settings;
    settings.framesPerSecond = double(options_.fps);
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
    if (mp4_) {
        audioTrack_.addBuffer(bytes, len, playMs);
    }
}

void CaptureSession::onTick() {
    // Ticks run before the swap, so the frame in progress is the one presented next.
    if (!options_.traceFile.empty() && !trace_.writeTick(platform::headless::frameCount())) {
        fail(""); // closing the file reports why
    }
}

void CaptureSession::readFrame() {
    // GL's rows run bottom first; pictures and video want the top row first.
    const size_t rowBytes = size_t(CAPTURE_WIDTH) * 3;
    glRows_.resize(rowBytes * CAPTURE_HEIGHT);
    glReadPixels(0, 0, CAPTURE_WIDTH, CAPTURE_HEIGHT, GL_RGB, GL_UNSIGNED_BYTE, glRows_.data());
    picture_.width = CAPTURE_WIDTH;
    picture_.height = CAPTURE_HEIGHT;
    picture_.pixels.resize(glRows_.size());
    for (int row = 0; row < CAPTURE_HEIGHT; ++row) {
        std::memcpy(picture_.pixels.data() + size_t(row) * rowBytes,
                    glRows_.data() + size_t(CAPTURE_HEIGHT - 1 - row) * rowBytes, rowBytes);
    }
}

void CaptureSession::onFrame() {
    const int64_t frame = platform::headless::frameCount() - 1;
    if (!options_.traceFile.empty() && !trace_.writeFrame(frame)) {
        fail(""); // closing the file reports why
    }
    const bool png =
        (options_.pngEvery > 0 && frame % options_.pngEvery == 0) || pngFrames_.count(frame) > 0;
    if (png || mp4_) {
        readFrame();
    }
    if (png) {
        char name[32];
        std::snprintf(name, sizeof name, "frame-%06lld.png", static_cast<long long>(frame));
        std::string error;
        if (!writePng(outDir_ + "/" + name, picture_, error)) {
            fail(error);
        }
    }
    if (mp4_ && frame == 0) {
        std::string error;
        if (!mp4_->start(outputPath(outDir_, options_.mp4File), CAPTURE_WIDTH, CAPTURE_HEIGHT,
                         options_.fps, error)) {
            mp4_.reset();
            fail(error);
        }
    }
    if (mp4_) {
        // The sound up to this frame's end first: ffmpeg reads both pipes in step.
        audioChunk_.clear();
        audioTrack_.takeUntil(AudioTrack::sampleAtFrame(frame + 1, options_.fps), audioChunk_);
        if (!mp4_->writeAudio(audioChunk_.data(), audioChunk_.size()) ||
            !mp4_->writeVideo(picture_.pixels.data(), picture_.pixels.size())) {
            fail("ffmpeg stopped taking frames");
        }
    }
    if (options_.frameLimit > 0 && frame + 1 >= options_.frameLimit) {
        showFinished = true; // the limit ends the run like the show's own end would
    }
    progress_.update(frame + 1, platform::headless::audioStartMs());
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
    if (mp4_ && !mp4_->finish(problem)) {
        note(problem);
    }
    error = problems;
    return problems.empty();
}
