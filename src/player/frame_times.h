// The frame-time log of --frame-times, private to the player: one line a
// presented frame, kept in memory while the show runs and written when it is
// over, so that logging costs nothing a frame can feel. Main thread only.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class FrameTimes {
public:
    // Notes frame `frame` (counted from the first presented), on show at
    // `showSeconds`, presented `lengthMs` after the frame before it, drawn at
    // render scale `scale`.
    void note(int64_t frame, double showSeconds, double lengthMs, double scale);
    // Writes every line noted to `path`; false with the reason in `error`.
    bool write(const std::string& path, std::string& error) const;

private:
    struct Line {
        int64_t frame;
        double showSeconds;
        double lengthMs;
        double scale;
    };
    std::vector<Line> lines_;
};
