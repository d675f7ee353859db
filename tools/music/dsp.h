// Building blocks of the synthesizer: band-limited oscillators, envelopes,
// a state-variable filter, a seeded noise source and the send effects
// (stereo delay, reverb). Everything runs at SAMPLE_RATE on float samples.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace music {

constexpr float SAMPLE_RATE = 44100.0f;
constexpr float PI = 3.14159265358979f;

float midiToHz(float note);
float dbToGain(float db);

// Deterministic white noise (xorshift32): the same seed gives the same piece.
class Noise {
  public:
    explicit Noise(uint32_t seed) : state_(seed ? seed : 0x9e3779b9u) {}
    float next(); // -1..1
  private:
    uint32_t state_;
};

enum class Wave { SINE, SAW, SQUARE, TRIANGLE };

// Phase-accumulating oscillator; saw and square are band-limited with PolyBLEP
// corrections; the triangle is left plain, its harmonics falling fast enough.
class Oscillator {
  public:
    Oscillator(Wave wave, float phase = 0.0f) : wave_(wave), phase_(phase) {}
    float next(float hz);

  private:
    Wave wave_;
    float phase_;
};

// Attack-decay-sustain-release with linear attack and exponential segments;
// release starts at `gateSeconds` from wherever the envelope has got to.
class Envelope {
  public:
    Envelope(float attack, float decay, float sustain, float release, float gateSeconds);
    float next();
    bool finished() const { return done_; }

  private:
    float attackStep_, decayCoef_, sustain_, releaseCoef_;
    int gateSamples_;
    int position_ = 0;
    float level_ = 0.0f;
    bool attacking_ = true;
    bool done_ = false;
};

// Trapezoidal (zero-delay feedback) state-variable filter: stable under fast
// cutoff sweeps, which the risers and the filter automation rely on.
class Svf {
  public:
    struct Out {
        float low, band, high;
    };
    Out process(float in, float cutoffHz, float resonance);
    float lowpass(float in, float cutoffHz, float resonance) {
        return process(in, cutoffHz, resonance).low;
    }
    float highpass(float in, float cutoffHz, float resonance) {
        return process(in, cutoffHz, resonance).high;
    }
    float bandpass(float in, float cutoffHz, float resonance) {
        return process(in, cutoffHz, resonance).band;
    }

  private:
    float ic1_ = 0.0f, ic2_ = 0.0f;
};

// One-pole DC blocker for the master bus.
class DcBlocker {
  public:
    float process(float in);

  private:
    float lastIn_ = 0.0f, lastOut_ = 0.0f;
};

struct StereoBuffer {
    std::vector<float> left, right;
    explicit StereoBuffer(size_t frames = 0) : left(frames, 0.0f), right(frames, 0.0f) {}
    size_t frames() const { return left.size(); }
};

// Ping-pong delay: the left echo feeds the right one and back, each darkened
// by a low-pass, so repeats wander across the stereo image and fade.
void applyPingPongDelay(const StereoBuffer& in, StereoBuffer& out, double delayFrames,
                        float feedback, float dampHz);

// Feedback-delay-network reverb (8 lines, Householder mix, damped), fed from
// a send bus; adds its wet signal to `out`.
void applyReverb(const StereoBuffer& in, StereoBuffer& out, float decaySeconds, float dampHz,
                 float wet);

} // namespace music
