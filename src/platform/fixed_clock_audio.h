// The audio device of the hosts that have no sound card to pace them (the
// headless host, and the browser page on its fixed check clock): each buffer
// is played when its time has come on the host's own clock, back to back from
// the moment the device was first unpaused, as SDL's audio thread would have
// asked for it by then. Private to src/platform/; single-threaded.
#pragma once

#include "platform/platform.h"

#include <cstdint>
#include <functional>

namespace platform {

class FixedClockAudio {
public:
    // Receives every buffer the callback filled, with the time at which it plays.
    using Sink = std::function<void(const uint8_t* bytes, int len, double playMs)>;

    // Takes the show's callback; the device starts paused.
    void open(AudioCallback callback, void* userData);
    // Stops calling the callback for good.
    void close();
    // The first unpausing starts the device's clock at `nowMs`; a later one
    // moves it on by the time spent paused, so the sound goes on where it stopped.
    void pause(bool paused, double nowMs);
    // Puts the device where a seek has brought the show: unpaused at
    // `startMs` (negative: not yet, and paused) with `buffersPlayed` played.
    void seek(double startMs, int64_t buffersPlayed);
    // Runs the callback, into silence, for every buffer due by `nowMs` (none
    // while paused), and hands each buffer to `sink` when it is set.
    void playDue(double nowMs, const Sink& sink);
    // When the device was first unpaused; negative while it never was.
    double startMs() const { return startMs_; }
    // Buffers played so far.
    int64_t buffersPlayed() const { return buffersPlayed_; }

private:
    AudioCallback callback_ = nullptr;
    void* userData_ = nullptr;
    bool paused_ = true;
    double startMs_ = -1.0;
    double pausedAtMs_ = -1.0; // when a started device was paused; negative while playing
    int64_t buffersPlayed_ = 0;
};

} // namespace platform
