// Synthesized drums and effect sounds: sine kicks with a pitch sweep, noise
// snares and claps, metallic hats from detuned squares, noise risers.
#include "dsp.h"
#include "instruments.h"

#include <array>
#include <cmath>

namespace music {

namespace {

// Renders drum and effect notes, each function returning one Voice. Each sizes its buffers, shapes
// noise, sines or squares with decaying or rising levels sample by sample, and ends with fadeTail.
// attackRamp is the short linear rise that keeps most of these sounds from starting with a jump.
// Clap, crash and riser fill both channels, the others only the left. Generators, filters and
// phases are local to a call, so nothing carries over from one note to the next and the seed alone
// sets the noise.
float attackRamp(float t, float seconds) {
    return t < seconds ? t / seconds : 1.0f;
}

// 808-style metal: six squares at inharmonic ratios, a high-passed cluster.
class Metal {
  public:
    explicit Metal(float scale) {
        constexpr std::array<float, 6> HZ = {205.3f, 304.4f, 369.6f, 522.7f, 540.0f, 800.0f};
        // One factor for all six keeps their ratios: at 1.9 the cluster runs from 390 Hz to 1520
        // Hz.
        for (size_t i = 0; i < HZ.size(); ++i) {
            hz_[i] = HZ[i] * scale;
        }
    }
    float next() {
        float sum = 0.0f;
        for (size_t i = 0; i < oscillators_.size(); ++i) {
            sum += oscillators_[i].next(hz_[i]);
        }
        // Divided by the number of squares, so the cluster is no louder than a single one.
        return sum / 6.0f;
    }

  private:
    // Spread starting phases keep the six edges from falling together on the first sample.
    std::array<Oscillator, 6> oscillators_ = {
        Oscillator(Wave::SQUARE, 0.0f),  Oscillator(Wave::SQUARE, 0.31f),
        Oscillator(Wave::SQUARE, 0.57f), Oscillator(Wave::SQUARE, 0.13f),
        Oscillator(Wave::SQUARE, 0.77f), Oscillator(Wave::SQUARE, 0.42f)};
    std::array<float, 6> hz_{};
};

} // namespace

Voice renderKick(const NoteEvent& note, uint32_t seed) {
    Voice voice;
    voice.left.resize(framesOf(0.5f));
    Noise noise(seed);
    Svf clickFilter;
    double phase = 0.0;
    for (size_t i = 0; i < voice.left.size(); ++i) {
        const float t = float(i) / SAMPLE_RATE;
        // Two falling sweeps over a 46 Hz floor: 466 Hz at the start, about 90 Hz after 30 ms. The
        // fast one makes the knock, the slow one the drop.
        const float hz = 46.0f + 120.0f * std::exp(-t / 0.03f) + 300.0f * std::exp(-t / 0.004f);
        // The phase is summed up because the pitch moves; sin(2 * PI * hz * t) with a changing hz
        // would bend the pitch further. It is kept in double, and only its fraction goes to the
        // float sine.
        phase += hz / SAMPLE_RATE;
        const float body = std::sin(2.0f * PI * float(phase - std::floor(phase))) *
                           std::exp(-t / 0.25f) * attackRamp(t, 0.0008f);
        const float click = clickFilter.highpass(noise.next(), 1500.0f, 0.1f) *
                            std::exp(-t / 0.003f) * attackRamp(t, 0.0003f);
        // Velocity comes after the tanh, so a soft kick has the same saturation as a loud one, and
        // no sample exceeds the velocity.
        voice.left[i] = std::tanh(1.8f * (body + 0.2f * click)) * note.velocity;
    }
    // The body is still at e^-2, about 14 percent, when the half second ends, so the fade has an
    // audible level to bring down.
    fadeTail(voice, 0.05f);
    return voice;
}

Voice renderSnare(const NoteEvent& note, uint32_t seed) {
    Voice voice;
    voice.left.resize(framesOf(0.35f));
    Noise noise(seed);
    Svf filter, soften;
    Oscillator tone(Wave::SINE);
    for (size_t i = 0; i < voice.left.size(); ++i) {
        const float t = float(i) / SAMPLE_RATE;
        // Falls from 220 to 180 Hz and dies within 60 ms or so, sooner than the rattle, which is
        // left to form the tail.
        const float body = tone.next(180.0f + 40.0f * std::exp(-t / 0.02f)) * std::exp(-t / 0.06f);
        // Wires between 1.5 and 8 kHz: bright enough to cut, not a hiss.
        const float wires =
            soften.lowpass(filter.highpass(noise.next(), 1500.0f, 0.2f), 8000.0f, 0.0f);
        const float rattle = wires * std::exp(-t / 0.11f);
        voice.left[i] = (0.6f * body + 0.8f * rattle) * attackRamp(t, 0.0005f) * note.velocity;
    }
    fadeTail(voice);
    return voice;
}

Voice renderClap(const NoteEvent& note, uint32_t seed) {
    Voice voice;
    voice.left.resize(framesOf(0.4f));
    voice.right.resize(voice.left.size());
    // The XOR gives the right channel a different noise sequence, still fixed by the one seed. The
    // same noise on both sides would sound narrow.
    Noise noiseLeft(seed), noiseRight(seed ^ 0x5bd1e995u);
    Svf filterLeft, filterRight;
    for (size_t i = 0; i < voice.left.size(); ++i) {
        const float t = float(i) / SAMPLE_RATE;
        // Three quick slaps, then the room of the last one.
        float env = 0.0f;
        // Each slap is down to about 11 percent, e^-2.2, when the next starts 11 ms later, so they
        // are heard apart.
        for (float start : {0.0f, 0.011f, 0.022f}) {
            if (t >= start) {
                env += attackRamp(t - start, 0.0004f) * std::exp(-(t - start) / 0.005f);
            }
        }
        if (t >= 0.031f) {
            env += 0.7f * attackRamp(t - 0.031f, 0.001f) * std::exp(-(t - 0.031f) / 0.11f);
        }
        const float gain = env * note.velocity;
        voice.left[i] = filterLeft.bandpass(noiseLeft.next(), 1150.0f, 0.45f) * gain;
        voice.right[i] = filterRight.bandpass(noiseRight.next(), 1250.0f, 0.45f) * gain;
    }
    fadeTail(voice);
    return voice;
}

Voice renderHat(const NoteEvent& note, uint32_t seed, float decaySeconds) {
    Voice voice;
    // Four decay times and 20 ms more: 0.22 s for a decay of 0.05 s. The level is then below 2
    // percent, e^-4. decaySeconds must be above 0, as the envelope divides by it.
    voice.left.resize(framesOf(decaySeconds * 4.0f + 0.02f));
    Noise noise(seed);
    Metal metal(1.9f);
    Svf filter, air;
    for (size_t i = 0; i < voice.left.size(); ++i) {
        const float t = float(i) / SAMPLE_RATE;
        const float raw = 0.7f * metal.next() + 0.5f * noise.next();
        const float bright = air.lowpass(filter.highpass(raw, 7500.0f, 0.25f), 15000.0f, 0.0f);
        voice.left[i] =
            bright * attackRamp(t, 0.0005f) * std::exp(-t / decaySeconds) * note.velocity;
    }
    fadeTail(voice);
    return voice;
}

Voice renderCrash(const NoteEvent& note, uint32_t seed) {
    Voice voice;
    voice.left.resize(framesOf(5.0f));
    voice.right.resize(voice.left.size());
    Noise noiseLeft(seed), noiseRight(seed ^ 0x27d4eb2du);
    Metal metal(2.7f);
    // A filter keeps state between samples, so each channel and each stage needs its own.
    Svf highLeft, highRight, lowLeft, lowRight;
    for (size_t i = 0; i < voice.left.size(); ++i) {
        const float t = float(i) / SAMPLE_RATE;
        // One ring goes to both channels and sits in the middle, while the separate noises spread
        // around it.
        const float ring = 0.4f * metal.next();
        const float env = attackRamp(t, 0.001f) * std::exp(-t / 0.8f) * note.velocity;
        const float l = highLeft.highpass(noiseLeft.next() + ring, 3500.0f, 0.1f);
        const float r = highRight.highpass(noiseRight.next() + ring, 3500.0f, 0.1f);
        voice.left[i] = lowLeft.lowpass(l, 11000.0f, 0.0f) * env;
        voice.right[i] = lowRight.lowpass(r, 11000.0f, 0.0f) * env;
    }
    fadeTail(voice, 1.0f);
    return voice;
}

Voice renderRiser(const NoteEvent& note, uint32_t seed) {
    Voice voice;
    const float length = gateSeconds(note);
    voice.left.resize(framesOf(length));
    voice.right.resize(voice.left.size());
    Noise noiseLeft(seed), noiseRight(seed ^ 0x165667b1u);
    Svf filterLeft, filterRight;
    for (size_t i = 0; i < voice.left.size(); ++i) {
        // Runs from 0 to just under 1 over the note's gate. Halfway the cutoff is about 1340 Hz
        // and the level a quarter.
        const float p = float(i) / float(voice.left.size());
        // Exponential sweep from 200 Hz to 9 kHz; the level swells with it.
        const float cutoff = 200.0f * std::pow(45.0f, p);
        const float env = p * p * note.velocity;
        voice.left[i] = filterLeft.bandpass(noiseLeft.next(), cutoff, 0.55f) * env;
        voice.right[i] = filterRight.bandpass(noiseRight.next(), cutoff * 1.05f, 0.55f) * env;
    }
    // The riser is loudest at its end, so the fade is kept to a small value that doesn't take away
    // the peak.
    fadeTail(voice, 0.02f);
    return voice;
}

Voice renderImpact(const NoteEvent& note, uint32_t seed) {
    Voice voice;
    voice.left.resize(framesOf(2.5f));
    Noise noise(seed);
    Svf thud;
    double phase = 0.0;
    for (size_t i = 0; i < voice.left.size(); ++i) {
        const float t = float(i) / SAMPLE_RATE;
        // Sweeps from 74 down to 34 Hz, with the phase summed up as in renderKick.
        phase += (34.0f + 40.0f * std::exp(-t / 0.15f)) / SAMPLE_RATE;
        const float boom =
            std::sin(2.0f * PI * float(phase - std::floor(phase))) * std::exp(-t / 0.7f);
        // The dust fades almost three times as fast as the boom, which is left alone at the end.
        const float dust = thud.lowpass(noise.next(), 700.0f, 0.1f) * std::exp(-t / 0.25f);
        voice.left[i] = (boom + 0.6f * dust) * attackRamp(t, 0.002f) * note.velocity;
    }
    fadeTail(voice, 0.1f);
    return voice;
}

} // namespace music
