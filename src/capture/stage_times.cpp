// The lines are written only when the run is over, so that measuring costs the
// stages nothing but a few clock readings.
#include "capture/stage_times.h"

#include <algorithm>

#include <cstdio>

bool StageTimes::open(const std::string& path, const std::string& name, std::string& error) {
    return file_.open(path, name, error);
}

bool StageTimes::close(int64_t frameCount, std::string& error) {
    if (!isOpen()) {
        return true;
    }
    const char header[] =
        "frame\tscene\tstart_ms\trender_ms\treadback_ms\twait_ms\tconvert_ms\tpng_ms\tpipe_ms\n";
    file_.write(header, sizeof header - 1);
    std::lock_guard<std::mutex> lock(mutex_);
    // Fits the records to the frames from first_ up to but not including frameCount: 100 and 250
    // give 150 lines. Surplus records are cut, and frames nobody updated get the defaults, scene
    // -1 and zero times. Without the clamp, a run that ended before first_ would turn a negative
    // count into a huge size.
    frames_.resize(size_t(std::max<int64_t>(frameCount - first_, 0)));
    for (size_t index = 0; index < frames_.size(); ++index) {
        const FrameTimes& t = frames_[index];
        char line[256];
        const int length = std::snprintf(
            line, sizeof line, "%lld\t%d\t%.3f\t%.3f\t%.3f\t%.3f\t%.3f\t%.3f\t%.3f\n",
            static_cast<long long>(first_ + int64_t(index)),
            t.scene, t.startMs, t.renderMs, t.readbackMs, t.waitMs, t.convertMs, t.pngMs, t.pipeMs);
        file_.write(line, size_t(length));
    }
    return file_.close(error);
}
