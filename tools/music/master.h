// Mastering: brings the mix to the target loudness and keeps its true peak
// under a ceiling with a look-ahead limiter, then quantises to 16 bits.
#pragma once

#include "dsp.h"

#include <cstdint>
#include <vector>

namespace music {

struct MasterSettings {
    double targetLufs = -14.0;
    double ceilingDbtp = -1.8; // below the shipped limit: the encoder adds overshoot
};

struct MasterResult {
    std::vector<int16_t> pcm; // interleaved stereo
    double gainDb;            // make-up gain before the limiter
    double lufs;              // of the float master
    double truePeakDbtp;      // of the float master
    double maxReductionDb;    // the limiter's deepest gain reduction
};

MasterResult masterMix(const StereoBuffer& mix, const MasterSettings& settings);

// Gain per frame that keeps a signal whose per-frame peaks are `peaks` at or
// below `ceiling` (linear), with 5 ms look-ahead and 120 ms release.
std::vector<float> limiterGain(const std::vector<float>& peaks, float ceiling);

// 4x-oversampled absolute peak per frame over both channels.
std::vector<float> oversampledPeaks(const std::vector<float>& stereo);

} // namespace music
