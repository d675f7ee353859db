// The capture's progress on standard error: on a terminal one line of frames
// done, show time, picture size, capture speed and time left, redrawn in place a few times a
// second; elsewhere (a log) a plain line at every tenth of the estimated show.
// It measures the tool on the wall clock; the show itself never sees that clock.
#pragma once

#include "platform/platform.h"

#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>

// What the tool knows in advance about how long the show will run.
struct ShowLengthHints {
    int fps = platform::GRID_FRAMES_PER_SECOND;
    double musicSeconds = -1.0; // length of zove.ogg; negative when unknown
    double escapeAt = -1.0;     // seconds; negative never
    int64_t frameLimit = -1;    // frames from the start; negative none
    int64_t startFrame = 0;     // the frame the capture starts at (--start)
};

// The frame at which the show should end, given where the music started
// (`audioStartMs`, negative while it hasn't); -1 when it can't be told.
int64_t estimateLastFrame(const ShowLengthHints& hints, double audioStartMs);

class ProgressLine {
public:
    // Writes to `out`, as to a terminal when `terminal`; `pictureSize`
    // ("1024x768") names the size of what is captured.
    ProgressLine(const ShowLengthHints& hints, const std::string& pictureSize, bool terminal,
                 std::FILE* out = stderr);
    // `framesDone` counts from the show's first frame, as frame numbers do.
    // On a terminal, redraws the line when a quarter of a second has passed
    // since the last time; elsewhere, prints a line when the frames done reach
    // a further tenth of the estimated show (none while there is no estimate).
    void update(int64_t framesDone, double audioStartMs);
    // On a terminal, the final state of the line, then a line feed; elsewhere nothing.
    void finish(int64_t framesDone, double audioStartMs);
    // Wall-clock seconds since construction.
    double elapsedSeconds() const;

private:
    // Frames done, show time, picture size, speed and time left, as one line's text.
    std::string describe(int64_t framesDone, double audioStartMs) const;
    void draw(int64_t framesDone, double audioStartMs);

    ShowLengthHints hints_;
    std::string pictureSize_;
    bool terminal_;
    std::FILE* out_;
    int64_t tenthsPrinted_ = 0;
    double startSeconds_ = 0.0;
    double lastDrawSeconds_ = -1.0;
    int lastLength_ = 0;
};
