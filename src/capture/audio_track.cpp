// The device plays its buffers back to back from the moment it was unpaused,
// so only the first buffer's play time places the sound; the rest follows it.
#include "capture/audio_track.h"

#include "platform/platform.h"

#include <algorithm>
#include <cmath>

int64_t AudioTrack::sampleAtMs(double ms) {
    return std::llround(ms * (platform::AUDIO_RATE / 1000.0));
}

int64_t AudioTrack::sampleAtFrame(int64_t frame, int fps) {
    // Whole numbers only, so that frame ends and buffer starts agree exactly.
    return (frame * platform::AUDIO_RATE + fps / 2) / fps;
}

void AudioTrack::addBuffer(const uint8_t* bytes, int len, double playMs) {
    if (pendingFrom_ < 0) {
        pendingFrom_ = std::max(sampleAtMs(playMs), handed_);
    }
    // Drop what has been handed out; only a few kilobytes are ever pending.
    pending_.erase(pending_.begin(), pending_.begin() + std::ptrdiff_t(pendingStart_));
    pendingStart_ = 0;
    pending_.insert(pending_.end(), bytes, bytes + len);
}

void AudioTrack::takeUntil(int64_t endSample, std::vector<uint8_t>& out) {
    while (handed_ < endSample) {
        const int64_t available = int64_t(pending_.size() - pendingStart_) / platform::AUDIO_FRAME_BYTES;
        int64_t silentUntil = handed_;
        if (pendingFrom_ < 0) {
            silentUntil = endSample; // the device is still paused
        } else if (handed_ < pendingFrom_) {
            silentUntil = std::min(pendingFrom_, endSample); // up to the first buffer
        } else if (available == 0) {
            // The device always plays ahead of the picture; should it ever lag,
            // the gap stays silent and later buffers follow on.
            silentUntil = endSample;
            pendingFrom_ = endSample;
        }
        if (silentUntil > handed_) {
            out.insert(out.end(), size_t(silentUntil - handed_) * platform::AUDIO_FRAME_BYTES, 0);
            handed_ = silentUntil;
            continue;
        }
        const int64_t count = std::min(available, endSample - handed_);
        const auto first = pending_.begin() + std::ptrdiff_t(pendingStart_);
        out.insert(out.end(), first, first + std::ptrdiff_t(count * platform::AUDIO_FRAME_BYTES));
        pendingStart_ += size_t(count * platform::AUDIO_FRAME_BYTES);
        handed_ += count;
        pendingFrom_ = handed_;
    }
}
