// Oscillators, envelopes, filters and send effects of the synthesizer.
// Plain per-sample code: the piece is rendered offline, so clarity wins over
// vectorisation, but nothing here allocates per sample.
#include "dsp.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace music {

// Holds the building blocks of the synthesizer: unit conversions, sound sources, envelope, filters
// and two send effects. The sources, envelope and filters keep state and move on by one sample a
// call, so each object serves one signal and is called once per sample, in order. The effects
// instead take a whole buffer and add their wet signal to `out`, which must be at least as long as
// `in`; the dry signal is left to the caller.
float midiToHz(float note) {
    return 440.0f * std::pow(2.0f, (note - 69.0f) / 12.0f);
}

// For amplitudes, hence the 20: 20 dB is a factor of 10, -6 dB about 0.5.
float dbToGain(float db) {
    return std::pow(10.0f, db / 20.0f);
}

float Noise::next() {
    // A xorshift generator: the same seed gives the same noise. The state must not start at 0,
    // since shifts and XORs would keep it there.
    state_ ^= state_ << 13;
    state_ ^= state_ >> 17;
    state_ ^= state_ << 5;
    // Scales the 32-bit state to -1..1; a state of 2^31 gives 0.
    return float(state_) * (2.0f / 4294967296.0f) - 1.0f;
}

namespace {

// Removes the step discontinuity of a naive waveform within one sample of it.
float polyBlep(float t, float dt) {
    // t is the phase and dt its step per sample. The correction is -1 right after the edge and
    // back to 0 one step later; before the edge it climbs from 0 to +1. A saw at phase 0 thus
    // gives -1 + 1 = 0, the middle of its jump.
    if (t < dt) {
        t /= dt;
        return t + t - t * t - 1.0f;
    }
    if (t > 1.0f - dt) {
        t = (t - 1.0f) / dt;
        return t * t + t + t + 1.0f;
    }
    return 0.0f;
}

} // namespace

float Oscillator::next(float hz) {
    // Below half a cycle per sample, the zones before and after an edge in polyBlep can't overlap.
    const float dt = std::min(hz / SAMPLE_RATE, 0.45f);
    float out = 0.0f;
    switch (wave_) {
    case Wave::SINE:
        out = std::sin(2.0f * PI * phase_);
        break;
    case Wave::SAW:
        out = 2.0f * phase_ - 1.0f - polyBlep(phase_, dt);
        break;
    case Wave::SQUARE: {
        // The square also falls at half a cycle. Shifting the phase by 0.5 puts that edge at 0,
        // and its correction has the opposite sign: phase 0.6 becomes 0.1, just past the fall.
        float half = phase_ + 0.5f;
        half -= std::floor(half);
        out = (phase_ < 0.5f ? 1.0f : -1.0f) + polyBlep(phase_, dt) - polyBlep(half, dt);
        break;
    }
    case Wave::TRIANGLE:
        // Harmonics fall as 1/n^2, so the naive shape aliases far below hearing.
        out = 4.0f * std::fabs(phase_ - 0.5f) - 1.0f;
        break;
    }
    phase_ += dt;
    // Kept in 0..1, so the float doesn't lose precision over a long note.
    phase_ -= std::floor(phase_);
    return out;
}

// Decay and release are the times in which the distance to the target shrinks to a thousandth, -60
// dB. The lower bound of one sample avoids a division by zero: with an attack of 0 the first
// sample is at full level.
Envelope::Envelope(float attack, float decay, float sustain, float release, float gateSeconds)
    : attackStep_(1.0f / std::max(1.0f, attack * SAMPLE_RATE)),
      decayCoef_(std::exp(std::log(0.001f) / std::max(1.0f, decay * SAMPLE_RATE))),
      sustain_(sustain),
      releaseCoef_(std::exp(std::log(0.001f) / std::max(1.0f, release * SAMPLE_RATE))),
      gateSamples_(int(gateSeconds * SAMPLE_RATE)) {}

float Envelope::next() {
    if (done_) {
        return 0.0f;
    }
    // The gate is checked before the attack, so a note shorter than its attack releases from the
    // level it has reached, without a jump.
    if (position_ < gateSamples_) {
        if (attacking_) {
            level_ += attackStep_;
            if (level_ >= 1.0f) {
                level_ = 1.0f;
                attacking_ = false;
            }
        } else {
            level_ = sustain_ + (level_ - sustain_) * decayCoef_;
        }
    } else {
        // From full level the end at -80 dB comes after 4/3 of the release time, so a voice needs
        // that much room after its gate.
        level_ *= releaseCoef_;
        // -80 dB: the step to silence is far below the noise floor of the mix.
        if (level_ < 1e-4f) {
            level_ = 0.0f;
            done_ = true;
        }
    }
    ++position_;
    return level_;
}

Svf::Out Svf::process(float in, float cutoffHz, float resonance) {
    // Held below half the sample rate, where the tangent of the next line goes to infinity.
    const float fc = std::clamp(cutoffHz, 10.0f, 0.45f * SAMPLE_RATE);
    const float g = std::tan(PI * fc / SAMPLE_RATE);
    // Damping: 2 without resonance, 0.06 at the limit of 0.97. At 0 the filter would ring on
    // without dying away.
    const float k = 2.0f - 2.0f * std::clamp(resonance, 0.0f, 0.97f);
    const float a1 = 1.0f / (1.0f + g * (g + k));
    const float a2 = g * a1;
    const float a3 = g * a2;
    const float v3 = in - ic2_;
    const float v1 = a1 * ic1_ + a2 * v3;
    const float v2 = ic2_ + a2 * ic1_ + a3 * v3;
    // Both integrator states are updated only after v1 and v2 are computed from the old ones. The
    // coefficients are worked out anew on every call, which lets a caller sweep the cutoff, as
    // renderRiser does.
    ic1_ = 2.0f * v1 - ic1_;
    ic2_ = 2.0f * v2 - ic2_;
    return {v2, v1, in - k * v1 - v2};
}

// The input difference cancels a constant and the feedback restores what moves: from a zero state,
// a steady 1 gives 1, 0.9995, 0.9990 and so on towards 0.
float DcBlocker::process(float in) {
    // Pole at 0.9995: corner near 3.5 Hz, below the lowest note of the piece.
    lastOut_ = in - lastIn_ + 0.9995f * lastOut_;
    lastIn_ = in;
    return lastOut_;
}

namespace {

// Before the start there is silence. Position 2.25 mixes three quarters of sample 2 with a quarter
// of sample 3. The position must be below the line's size.
float readFractional(const std::vector<float>& line, double position) {
    if (position < 0.0) {
        return 0.0f;
    }
    const size_t index = size_t(position);
    const float frac = float(position - double(index));
    const float a = line[index];
    const float b = index + 1 < line.size() ? line[index + 1] : 0.0f;
    return a + (b - a) * frac;
}

} // namespace

void applyPingPongDelay(const StereoBuffer& in, StereoBuffer& out, double delayFrames,
                        float feedback, float dampHz) {
    const size_t frames = in.frames();
    std::vector<float> wetLeft(frames, 0.0f), wetRight(frames, 0.0f);
    const float damp = 1.0f - std::exp(-2.0f * PI * dampHz / SAMPLE_RATE);
    float lowLeft = 0.0f, lowRight = 0.0f;
    for (size_t i = 0; i < frames; ++i) {
        // The delay must be at least one frame, since the wet lines are read here while they are
        // being written.
        const double from = double(i) - delayFrames;
        const float dryMono =
            from < 0.0 ? 0.0f
                       : 0.5f * (readFractional(in.left, from) + readFractional(in.right, from));
        lowLeft += damp * (readFractional(wetLeft, from) - lowLeft);
        lowRight += damp * (readFractional(wetRight, from) - lowRight);
        // The dry sound enters on the left only and each side feeds the other: the echoes come
        // left after one delay, right after two at `feedback`, left after three at its square.
        wetLeft[i] = dryMono + feedback * lowRight;
        wetRight[i] = feedback * lowLeft;
        out.left[i] += wetLeft[i];
        out.right[i] += wetRight[i];
    }
}

void applyReverb(const StereoBuffer& in, StereoBuffer& out, float decaySeconds, float dampHz,
                 float wet) {
    constexpr size_t LINES = 8;
    constexpr std::array<int, LINES> LENGTHS = {2333, 2441, 2237, 2131, 1913, 2029, 1787, 1667};
    constexpr int PRE_DELAY = 882; // 20 ms keeps the attack of the dry sound clear
    std::array<std::vector<float>, LINES> lines;
    std::array<float, LINES> gains{}, lows{};
    std::array<size_t, LINES> cursor{};
    for (size_t l = 0; l < LINES; ++l) {
        lines[l].assign(size_t(LENGTHS[l]), 0.0f);
        // Gain for one pass, so that lines of different length all lose 60 dB in decaySeconds:
        // 2333 frames at 2 s give about 0.83. Shorter lines lose less per pass but go round more
        // often.
        gains[l] = std::pow(10.0f, -3.0f * float(LENGTHS[l]) / (decaySeconds * SAMPLE_RATE));
    }
    // Two allpasses per side smear the input so the network starts dense.
    constexpr std::array<int, 4> DIFFUSE = {142, 107, 379, 277};
    std::array<std::vector<float>, 4> diffusers;
    std::array<size_t, 4> diffuseCursor{};
    for (size_t d = 0; d < 4; ++d) {
        diffusers[d].assign(size_t(DIFFUSE[d]), 0.0f);
    }
    auto allpass = [&](size_t d, float x) {
        // The slot at the cursor is the oldest sample. It has to be read before v replaces it.
        float& slot = diffusers[d][diffuseCursor[d]];
        const float delayed = slot;
        const float v = x + 0.6f * delayed;
        slot = v;
        diffuseCursor[d] = (diffuseCursor[d] + 1) % diffusers[d].size();
        return delayed - 0.6f * v;
    };
    const float damp = 1.0f - std::exp(-2.0f * PI * dampHz / SAMPLE_RATE);
    // Nothing is rendered past the end of `in`, so the tail needs silence there to ring out.
    const size_t frames = in.frames();
    for (size_t i = 0; i < frames; ++i) {
        const size_t from = i >= PRE_DELAY ? i - PRE_DELAY : 0;
        const float inLeft = i >= PRE_DELAY ? allpass(0, allpass(1, in.left[from])) : 0.0f;
        const float inRight = i >= PRE_DELAY ? allpass(2, allpass(3, in.right[from])) : 0.0f;
        std::array<float, LINES> taps{};
        float sum = 0.0f;
        for (size_t l = 0; l < LINES; ++l) {
            // Each line is damped on its way round, so high tones die sooner than low ones. All
            // taps are taken before any line is written, as the mix below needs their full sum.
            lows[l] += damp * (lines[l][cursor[l]] - lows[l]);
            taps[l] = lows[l] * gains[l];
            sum += taps[l];
        }
        // This mix spreads each tap over all lines and keeps the energy: a lone tap of 1 returns
        // as 0.75 in its own line and -0.25 in the other seven, whose squares add up to 1.
        const float householder = sum * (2.0f / float(LINES));
        float outLeft = 0.0f, outRight = 0.0f;
        for (size_t l = 0; l < LINES; ++l) {
            // Even lines take the left input and feed the left output, odd ones the right; the mix
            // carries sound across.
            const float feed = taps[l] - householder + ((l & 1) ? inRight : inLeft);
            lines[l][cursor[l]] = feed;
            cursor[l] = (cursor[l] + 1) % lines[l].size();
            ((l & 1) ? outRight : outLeft) += (l & 2) ? -taps[l] : taps[l];
        }
        out.left[i] += wet * outLeft;
        out.right[i] += wet * outRight;
    }
}

} // namespace music
