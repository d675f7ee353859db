// Loudness normalisation in a few passes: measure, gain, limit, measure
// again and correct the gain, since the limiter takes some loudness away.
#include "master.h"

#include "loudness.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <deque>

namespace music {

namespace {

// Turns a float mix into 16-bit samples at a target loudness with its peaks held down by a
// limiter. Peaks, including those between samples, are estimated once on the ungained mix. Each
// pass then scales that mix, gets a gain per frame from the limiter, applies it and measures the
// loudness, and the error corrects the make-up gain for the next pass. Quantising comes last, so
// the passes work on unrounded floats.
constexpr int TAPS_PER_PHASE = 16;
constexpr int OVERSAMPLE = 4;

// Windowed-sinc interpolation filters for the three in-between phases.
std::array<std::array<float, TAPS_PER_PHASE>, OVERSAMPLE - 1> interpolationTaps() {
    std::array<std::array<float, TAPS_PER_PHASE>, OVERSAMPLE - 1> taps{};
    for (int phase = 1; phase < OVERSAMPLE; ++phase) {
        const double frac = double(phase) / OVERSAMPLE;
        for (int k = 0; k < TAPS_PER_PHASE; ++k) {
            // Distance from the wanted point to tap k, in frames. The fraction is 0.25, 0.5 or
            // 0.75, so x is never zero and the division below is always defined. At most |x| is
            // 7.75, inside the window's zero at 8.5.
            const double x = double(k - TAPS_PER_PHASE / 2 + 1) - frac;
            const double sinc = std::sin(PI * x) / (PI * x);
            const double window = 0.5 + 0.5 * std::cos(PI * x / (TAPS_PER_PHASE / 2 + 0.5)); // Hann
            taps[size_t(phase - 1)][size_t(k)] = float(sinc * window);
        }
    }
    return taps;
}

std::vector<float> toInterleaved(const StereoBuffer& mix, float gain) {
    std::vector<float> out(mix.frames() * 2);
    for (size_t i = 0; i < mix.frames(); ++i) {
        out[2 * i] = mix.left[i] * gain;
        out[2 * i + 1] = mix.right[i] * gain;
    }
    return out;
}

} // namespace

std::vector<float> oversampledPeaks(const std::vector<float>& stereo) {
    static const auto taps = interpolationTaps();
    const size_t frames = stereo.size() / 2;
    std::vector<float> peaks(frames, 0.0f);
    for (size_t i = 0; i < frames; ++i) {
        // Starts from the samples themselves, so the filters need to cover only the points in
        // between.
        float peak = std::max(std::fabs(stereo[2 * i]), std::fabs(stereo[2 * i + 1]));
        for (size_t channel = 0; channel < 2; ++channel) {
            for (const auto& phase : taps) {
                // Value between frame i and i+1 from the frames around them.
                float sum = 0.0f;
                for (int k = 0; k < TAPS_PER_PHASE; ++k) {
                    const int64_t f = int64_t(i) + k - TAPS_PER_PHASE / 2 + 1;
                    // Frames before the start or past the end count as silence.
                    if (f >= 0 && f < int64_t(frames)) {
                        sum += phase[size_t(k)] * stereo[2 * size_t(f) + channel];
                    }
                }
                peak = std::max(peak, std::fabs(sum));
            }
        }
        peaks[i] = peak;
    }
    return peaks;
}

std::vector<float> limiterGain(const std::vector<float>& peaks, float ceiling) {
    constexpr size_t LOOKAHEAD = 220; // 5 ms
    // Share of the remaining distance to unity recovered per frame, giving a time constant of 120
    // ms: a gain of 0.5 is back at about 0.82 after that time.
    const float release = 1.0f - std::exp(-1.0f / (0.12f * SAMPLE_RATE));
    const size_t frames = peaks.size();
    std::vector<float> need(frames);
    for (size_t i = 0; i < frames; ++i) {
        need[i] = peaks[i] > ceiling ? ceiling / peaks[i] : 1.0f;
    }
    // Smallest need over the next LOOKAHEAD frames (monotonic queue), with a
    // slow return to unity.
    std::vector<float> held(frames);
    std::deque<size_t> window;
    float level = 1.0f;
    // Output lags input by LOOKAHEAD frames, so the loop runs on past the end to flush the last
    // ones.
    for (size_t i = 0; i < frames + LOOKAHEAD; ++i) {
        if (i < frames) {
            // An earlier frame with an equal or larger need can't be the minimum again once this
            // one is in, so it is dropped. Needs therefore rise from front to back, and the front
            // is the smallest.
            while (!window.empty() && need[window.back()] >= need[i]) {
                window.pop_back();
            }
            window.push_back(i);
        }
        if (i < LOOKAHEAD) {
            continue;
        }
        const size_t out = i - LOOKAHEAD;
        // The newest frame pushed is never older than out, so the queue can't run empty here.
        while (window.front() < out) {
            window.pop_front();
        }
        // The gain drops at once to a smaller need but rises only at the release rate.
        level = std::min(need[window.front()], level + (1.0f - level) * release);
        held[out] = level;
    }
    // Averaging over the look-ahead turns steps into ramps; every frame of the
    // average that covers a peak is at most that peak's need.
    std::vector<float> gain(frames);
    double sum = 0.0;
    for (size_t i = 0; i < frames; ++i) {
        sum += held[i];
        // Keeps the sum over the last 220 held values. Each of those looked ahead far enough to
        // include frame i, which is why their mean can't exceed its need. Near the start the mean
        // covers only the i + 1 values there are.
        if (i >= LOOKAHEAD) {
            sum -= held[i - LOOKAHEAD];
        }
        gain[i] = float(sum / double(std::min(i + 1, LOOKAHEAD)));
    }
    return gain;
}

MasterResult masterMix(const StereoBuffer& mix, const MasterSettings& settings) {
    const std::vector<float> unity = toInterleaved(mix, 1.0f);
    double gainDb = settings.targetLufs - measureLoudness(unity).integratedLufs;
    // Peaks scale with the gain, so they are found once.
    const std::vector<float> peaks = oversampledPeaks(unity);
    const float ceiling = float(std::pow(10.0, settings.ceilingDbtp / 20.0));
    std::vector<float> limited;
    Loudness result{};
    float deepest = 1.0f;
    for (int pass = 0; pass < 6; ++pass) {
        const float makeUp = float(std::pow(10.0, gainDb / 20.0));
        limited = toInterleaved(mix, makeUp);
        // The peaks belong to the ungained mix, so the ceiling is scaled down instead: a ceiling
        // of 0.8 with a make-up gain of 2 limits them at 0.4.
        const std::vector<float> gain = limiterGain(peaks, ceiling / makeUp);
        deepest = *std::min_element(gain.begin(), gain.end());
        for (size_t i = 0; i < gain.size(); ++i) {
            // Both channels get the same gain, which keeps the stereo balance.
            limited[2 * i] *= gain[i];
            limited[2 * i + 1] *= gain[i];
        }
        result = measureLoudness(limited);
        // Stopping before the correction leaves gainDb at the value this pass was made with.
        if (std::fabs(result.integratedLufs - settings.targetLufs) < 0.05) {
            break;
        }
        // A result of -14.6 against a target of -14 raises the gain by 0.6 dB.
        gainDb += settings.targetLufs - result.integratedLufs;
    }
    MasterResult master{
        {}, gainDb, result.integratedLufs, result.truePeakDbtp, 20.0 * std::log10(double(deepest))};
    master.pcm.resize(limited.size());
    for (size_t i = 0; i < limited.size(); ++i) {
        const float scaled = std::round(limited[i] * 32767.0f);
        // Clamping keeps values beyond full scale from overflowing the cast: 1.001 scales to 32800
        // and is stored as 32767.
        master.pcm[i] = int16_t(std::clamp(scaled, -32768.0f, 32767.0f));
    }
    return master;
}

} // namespace music
