// What a sound device plays of the show's buffers, apart from the bytes the
// show made (which every file made from its sound keeps): each sample scaled
// by the level as a viewer hears it, the cube of the percent (50 % an eighth,
// 18 dB down), as a video player's volume goes; each change of level ramped
// so that nothing clicks; and a viewer's pause taken and left the same way.
// Shared by the hosts that play the show's sound (SDL, the browser) and the
// headless host, which plays it to a test. setPercent and hold are called on
// the main thread, wantsSound and apply on the audio thread. Private to
// src/platform/.
#pragma once

#include <atomic>
#include <cstdint>

namespace platform {

class DeviceLevel {
public:
    // A change of level takes this many sample frames (5 ms) to be heard whole.
    static constexpr int RAMP_FRAMES = 220;

    // The gain a level of `percent` (0 to 100) plays at.
    static double gainOf(int percent);

    // Back to the start: 100 %, not held.
    void reset();
    // The level to play at from now on.
    void setPercent(int percent);
    // Holds the sound (a pause) or lets it go on: held, the buffer in hand
    // is ramped down to silence over its whole length, and after it the
    // device plays silence without asking the show for more; let go, the
    // sound ramps up again over RAMP_FRAMES.
    void hold(bool held);
    // Whether the show is to fill the next buffer.
    bool wantsSound() const;
    // Scales a buffer the show filled (or silence, while held) in place: the
    // show's audio format, `len` bytes.
    void apply(uint8_t* buffer, int len);

private:
    std::atomic<int> percent_{100};
    std::atomic<bool> held_{false};
    // The audio thread's own: the gain the last sample frame played at, and
    // whether a hold has ramped the sound down.
    double gain_ = 1.0;
    bool silent_ = false;
    bool played_ = false; // nothing to ramp from before the first buffer
};

} // namespace platform
