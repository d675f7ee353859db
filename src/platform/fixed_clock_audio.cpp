// Only the start places the sound: the buffers follow it without gaps, as on
// a real device (audioBufferDueMs).
#include "platform/fixed_clock_audio.h"

#include <cstring>

namespace platform {

void FixedClockAudio::open(AudioCallback callback, void* userData) {
    callback_ = callback;
    userData_ = userData;
    paused_ = true;
}

void FixedClockAudio::close() { callback_ = nullptr; }

void FixedClockAudio::pause(bool paused, double nowMs) {
    // Only a started device notes when it was paused; pausing one that has never been unpaused
    // leaves the first unpausing to set the start.
    if (paused && !paused_ && startMs_ >= 0.0) {
        pausedAtMs_ = nowMs;
    } else if (!paused && paused_) {
        if (startMs_ < 0.0) {
            startMs_ = nowMs;
        } else if (pausedAtMs_ >= 0.0) {
            // Started at 100, paused at 500 and unpaused at 800, the device gets a start of 400,
            // so each buffer still to play falls due 300 ms later.
            startMs_ += nowMs - pausedAtMs_;
        }
        pausedAtMs_ = -1.0;
    }
    paused_ = paused;
}

void FixedClockAudio::seek(double startMs, int64_t buffersPlayed) {
    startMs_ = startMs;
    buffersPlayed_ = buffersPlayed;
    paused_ = startMs < 0.0;
    pausedAtMs_ = -1.0;
}

void FixedClockAudio::playDue(double nowMs, const Sink& sink) {
    if (callback_ == nullptr || paused_) {
        return;
    }
    uint8_t buffer[AUDIO_BUFFER_BYTES];
    for (;;) {
        const double dueMs = audioBufferDueMs(startMs_, buffersPlayed_);
        if (dueMs > nowMs) {
            break;
        }
        // Cleared for every buffer because the callback may fill only part of it, and the last
        // buffer's sound would otherwise be heard again in the rest.
        std::memset(buffer, 0, sizeof buffer);
        callback_(userData_, buffer, AUDIO_BUFFER_BYTES);
        if (sink) {
            sink(buffer, AUDIO_BUFFER_BYTES, dueMs);
        }
        ++buffersPlayed_;
    }
}

} // namespace platform
