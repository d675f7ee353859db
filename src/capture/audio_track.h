// The MP4's sound track, kept sample-exact against the video clock: silence
// from the video's start until the first buffer the device played, then the
// played buffers back to back, handed out frame by frame up to the end of
// each frame. Samples are counted in show time, from the show's first frame.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

class AudioTrack {
public:
    // A track whose first sample is `firstSample` of show time: 0 for a
    // capture of the whole show, later for one that starts later.
    explicit AudioTrack(int64_t firstSample = 0) : handed_(firstSample) {}

    // The sample frame at which `ms` of virtual time falls, to the nearest.
    static int64_t sampleAtMs(double ms);
    // The sample frame at which video frame `frame` starts at `fps`.
    static int64_t sampleAtFrame(int64_t frame, int fps);

    // A buffer of `len` bytes the device played at `playMs`.
    void addBuffer(const uint8_t* bytes, int len, double playMs);
    // Appends to `out` the track up to sample frame `endSample` (exclusive):
    // silence before the first buffer, then played bytes.
    void takeUntil(int64_t endSample, std::vector<uint8_t>& out);
    // The show's sample frame the track has reached.

private:
    std::vector<uint8_t> pending_; // played, not yet handed out
    size_t pendingStart_ = 0;      // bytes of pending_ already handed out
    int64_t pendingFrom_ =
        -1; // sample frame of pending_[pendingStart_]; -1 before the first buffer
    int64_t handed_ = 0;
};
