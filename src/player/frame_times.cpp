// A line a frame, numbers only, with a header that names the columns.
#include "player/frame_times.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

void FrameTimes::note(int64_t frame, double showSeconds, double lengthMs, double scale) {
    if (lines_.capacity() == lines_.size()) {
        // Room for minutes of frames at a time: the show's own frames never wait for it.
        lines_.reserve(lines_.size() + 36000);
    }
    lines_.push_back({frame, showSeconds, lengthMs, scale});
}

bool FrameTimes::write(const std::string& path, std::string& error) const {
    std::FILE* file = std::fopen(path.c_str(), "w");
    if (file == nullptr) {
        error = "cannot create " + path + ": " + std::strerror(errno);
        return false;
    }
    std::fprintf(file, "# frame show_seconds frame_ms render_scale\n");
    for (const Line& line : lines_) {
        std::fprintf(file, "%lld %.3f %.3f %.2f\n", static_cast<long long>(line.frame),
                     line.showSeconds, line.lengthMs, line.scale);
    }
    const bool written = std::ferror(file) == 0;
    const int writeError = errno;
    if (std::fclose(file) != 0 || !written) {
        error = "cannot write " + path + ": " + std::strerror(written ? errno : writeError);
        return false;
    }
    return true;
}
