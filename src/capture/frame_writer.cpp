// One picture per frame serves both outputs: RGB rows top first are what the
// PNG holds and, a quarter fewer bytes through the pipe than RGBA and with no
// flip left for ffmpeg, what the video is fed.
#include "capture/frame_writer.h"

#include "capture/frame_pixels.h"

// Each frame is filtered down if it was supersampled, then converted once into picture_, which the
// still and then the video both read. ffmpeg starts only when the first video frame arrives, so
// the video and chapters paths must be set by then, and finish() has nothing to close if none
// came. shrunk_ and picture_ are reused from frame to frame, so two writes must not overlap.
FrameWriter::FrameWriter(const CaptureOptions& options, const OutputPlan& plan,
                         StagedOutputs& staged, StageTimes& times)
    : options_(options), plan_(plan), staged_(staged), times_(times) {}

bool FrameWriter::write(CapturedFrame& frame, std::string& error) {
    FrameTimes times;
    double start = platform::preciseMs();
    const uint8_t* pixels = frame.pixels.data();
    if (options_.supersample > 1) {
        // At 1920 x 1080 this is 8,294,400 bytes; the size is the same for each frame, so only the
        // first resize allocates.
        shrunk_.resize(size_t(options_.width) * size_t(options_.height) * FRAME_PIXEL_BYTES);
        shrinkFrame(pixels, options_.width, options_.height, options_.supersample, shrunk_.data());
        pixels = shrunk_.data();
    }
    frameToPicture(pixels, options_.width, options_.height, picture_);
    times.convertMs = platform::preciseMs() - start;
    bool written = true;
    if (frame.png) {
        start = platform::preciseMs();
        const std::string finalPath = plan_.stillPath(frame.number);
        const std::string path = staged_.stage(finalPath, error);
        written = !path.empty() && writePng(path, finalPath, picture_, error);
        times.pngMs = platform::preciseMs() - start;
    }
    // A failed still keeps its frame out of the video too.
    if (written && frame.mp4) {
        start = platform::preciseMs();
        written = writeVideoFrame(frame, error);
        times.pipeMs = platform::preciseMs() - start;
    }
    // Runs after a failed write as well; a skipped stage records the value it had in the fresh
    // FrameTimes.
    times_.update(frame.number, [&times](FrameTimes& record) {
        record.convertMs = times.convertMs;
        record.pngMs = times.pngMs;
        record.pipeMs = times.pipeMs;
    });
    return written;
}

bool FrameWriter::writeVideoFrame(const CapturedFrame& frame, std::string& error) {
    if (!ffmpegRunning_) {
        std::string problem;
        ffmpegRunning_ =
            ffmpeg_.start(videoPath_, options_.width, options_.height, options_.fps,
                          {options_.crf, options_.preset}, chaptersPath_, problem);
        if (!ffmpegRunning_) {
            error = "cannot write " + videoName_ + ": " + problem;
            return false;
        }
    }
    // A failed write leaves `error` empty: finishing ffmpeg reports why.
    return ffmpeg_.writeFrame(picture_.pixels.data(), picture_.pixels.size(), frame.sound.data(),
                              frame.sound.size());
}

bool FrameWriter::finish(std::string& error) {
    if (!ffmpegRunning_) {
        return true;
    }
    // Cleared before the outcome is known, so ffmpeg is finished once and a repeated call returns
    // true.
    ffmpegRunning_ = false;
    std::string problem;
    if (!ffmpeg_.finish(problem)) {
        error = "cannot write " + videoName_ + ": " + problem;
        return false;
    }
    return true;
}

// Leaves ffmpegRunning_ alone, as it is a plain bool the writer thread may be using; a later
// finish() therefore still goes through ffmpeg_.finish().
void FrameWriter::abandon() {
    ffmpeg_.kill();
}
