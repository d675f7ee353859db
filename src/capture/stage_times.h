// Where a capture's time goes: the wall-clock milliseconds each stage took for
// each frame, kept in memory while the show runs and written as tab-separated
// lines at the end. The one output that differs from run to run.
#pragma once

#include "platform/output_file.h"
#include "platform/platform.h"

#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

// One frame's times. Stages a frame does not go through stay 0.
struct FrameTimes {
    int scene = -1;          // the scene object drawn
    double startMs = 0.0;    // when its rendering began, from the capture's start
    double renderMs = 0.0;   // the show's frame: drawing, rasterising, its sound
    double readbackMs = 0.0; // glReadPixels
    double waitMs = 0.0;     // waiting for a free frame buffer (the writer behind)
    double convertMs = 0.0;  // our own pixel work: flip, filter, colour order
    double pngMs = 0.0;      // PNG encoding and writing
    double pipeMs = 0.0;     // handing sound and picture to ffmpeg, its waits included
};

class StageTimes {
public:
    // Records are kept only once a file is open.
    bool open(const std::string& path, const std::string& name, std::string& error);
    // The first frame recorded (a capture's --start); 0 unless set.
    void startAt(int64_t frame) { first_ = frame; }
    bool isOpen() const { return file_.isOpen(); }
    // Changes `frame`'s record under the lock; safe from any thread.
    template <typename Change> void update(int64_t frame, Change change) {
        if (!isOpen()) {
            return;
        }
        std::lock_guard<std::mutex> lock(mutex_);
        const size_t index = size_t(frame - first_);
        if (frames_.size() <= index) {
            frames_.resize(index + 1);
        }
        change(frames_[index]);
    }
    // Writes one line per frame from the first up to `frameCount` (counted
    // from the show's first frame) and closes; false with the reason in `error`.
    bool close(int64_t frameCount, std::string& error);

private:
    int64_t first_ = 0;
    OutputFile file_;
    std::mutex mutex_;
    std::vector<FrameTimes> frames_;
};
