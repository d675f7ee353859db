// A ramp runs from the gain the last sample frame played at to the new one,
// a straight line over its frames, so that however often the level changes
// no sample jumps; at 100 % with no ramp under way the show's bytes go to
// the device as they are.
#include "platform/device_level.h"

#include "platform/platform.h"

#include <cstring>

namespace platform {

double DeviceLevel::gainOf(int percent) {
    const double share = double(percent) / 100.0;
    return share * share * share;
}

void DeviceLevel::reset() {
    percent_ = 100;
    held_ = false;
    gain_ = 1.0;
    silent_ = false;
    played_ = false;
}

void DeviceLevel::setPercent(int percent) { percent_ = percent; }

void DeviceLevel::hold(bool held) { held_ = held; }

bool DeviceLevel::wantsSound() const { return !(held_ && silent_); }

void DeviceLevel::apply(uint8_t* buffer, int len) {
    const bool held = held_.load();
    if (!held) {
        silent_ = false;
    } else if (silent_) {
        std::memset(buffer, 0, size_t(len));
        return;
    }
    const double target = held ? 0.0 : gainOf(percent_.load());
    if (!played_) {
        gain_ = target;
        played_ = true;
    }
    if (target == 1.0 && gain_ == 1.0) {
        return;
    }
    const int frames = len / AUDIO_FRAME_BYTES;
    // A hold fades the whole buffer in hand out: no music it holds is lost.
    const int rampFrames = held ? frames : RAMP_FRAMES;
    const double start = gain_;
    for (int frame = 0; frame < frames; ++frame) {
        const double gain =
            frame + 1 >= rampFrames ? target
                                    : start + (target - start) * double(frame + 1) / rampFrames;
        for (int channel = 0; channel < AUDIO_CHANNELS; ++channel) {
            uint8_t* at = buffer + (frame * AUDIO_CHANNELS + channel) * AUDIO_SAMPLE_BYTES;
            int16_t sample;
            std::memcpy(&sample, at, sizeof sample);
            sample = int16_t(double(sample) * gain); // truncated towards zero
            std::memcpy(at, &sample, sizeof sample);
        }
        gain_ = gain;
    }
    silent_ = held;
}

} // namespace platform
