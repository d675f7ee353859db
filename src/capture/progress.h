// The progress line on standard error: frames done, show time, capture speed
// and the time left, redrawn in place a few times a second. It measures the
// tool on the wall clock; the show itself never sees that clock.
#pragma once

#include <cstdint>

// What the tool knows in advance about how long the show will run.
struct ShowLengthHints {
    int fps = 60;
    double musicSeconds = -1.0; // length of zove.ogg; negative when unknown
    double escapeAt = -1.0;     // seconds; negative never
    int64_t frameLimit = -1;    // negative none
};

// The frame at which the show should end, given where the music started
// (`audioStartMs`, negative while it hasn't); -1 when it can't be told.
int64_t estimateLastFrame(const ShowLengthHints& hints, double audioStartMs);

class ProgressLine {
public:
    explicit ProgressLine(const ShowLengthHints& hints);
    // Redraws the line when a quarter of a second has passed since the last time.
    void update(int64_t framesDone, double audioStartMs);
    // The final state of the line, then a line feed.
    void finish(int64_t framesDone, double audioStartMs);
    // Wall-clock seconds since construction.
    double elapsedSeconds() const;

private:
    void draw(int64_t framesDone, double audioStartMs);

    ShowLengthHints hints_;
    double startSeconds_ = 0.0;
    double lastDrawSeconds_ = -1.0;
    int lastLength_ = 0;
};
