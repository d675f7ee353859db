// Pitched instruments: a saw-and-sub bass, a seven-saw pad, a detuned saw
// lead with delayed vibrato, a plucked arpeggio and an FM bell. Filter cutoffs
// follow the score's automation at the note's onset.
#include "dsp.h"
#include "instruments.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace music {

namespace {

// Openness 0..1 to a cutoff, exponentially between `low` and `high` Hz.
float cutoffFor(float open, float low, float high) {
    // Equal steps of openness multiply the cutoff by equal ratios, which the ear hears as even.
    // With 180 and 9000 Hz, openness 0.5 gives about 1273 Hz, the geometric mean. `low` must be
    // above zero.
    return low * std::pow(high / low, open);
}

// Frequency ratio of a detuning in hundredths of a semitone; 1200 make an octave, and 7 give about
// 1.004.
float cents(float c) {
    return std::pow(2.0f, c / 1200.0f);
}

} // namespace

// Mono: the left channel alone is filled. The buffer outlasts the gate by a quarter second so the
// release has room to die away.
Voice renderBass(const NoteEvent& note) {
    const float gate = gateSeconds(note);
    Voice voice;
    voice.left.resize(framesOf(gate + 0.25f));
    const float hz = midiToHz(note.pitch);
    const float base = cutoffFor(automationAt(note.tick).bassOpen, 90.0f, 5000.0f);
    Oscillator sawA(Wave::SAW, 0.0f), sawB(Wave::SAW, 0.5f), sub(Wave::SINE);
    Svf filter;
    Envelope amp(0.004f, 0.4f, 0.8f, 0.05f, gate);
    for (size_t i = 0; i < voice.left.size(); ++i) {
        const float t = float(i) / SAMPLE_RATE;
        // Detuning by equal amounts up and down makes the saws beat while the pitch stays centred;
        // the 0.5 holds their sum to the level of one.
        const float saws = 0.5f * (sawA.next(hz * cents(-7.0f)) + sawB.next(hz * cents(7.0f)));
        // The cutoff starts at four times the base and settles on it, with a time constant of 0.1
        // s. At openness 0.45 the base is about 549 Hz, so the note opens near 2195 Hz.
        const float cutoff = base * (1.0f + 3.0f * std::exp(-t / 0.1f));
        const float body = filter.lowpass(saws, cutoff, 0.3f);
        // The sub skips the filter, so the low end survives a closed cutoff. Envelope and velocity
        // come after tanh; placed inside it, they would change the amount of distortion as the
        // note fades.
        voice.left[i] =
            std::tanh(1.3f * (0.6f * body + 0.7f * sub.next(hz))) * amp.next() * note.velocity;
    }
    fadeTail(voice);
    return voice;
}

Voice renderPad(const NoteEvent& note, uint32_t seed) {
    constexpr size_t SAWS = 7;
    // Symmetric around zero so the chord stays in tune. Keep SAWS entries: missing ones would
    // silently become 0.
    constexpr std::array<float, SAWS> DETUNE = {-18.0f, -11.0f, -5.0f, 0.0f, 5.0f, 11.0f, 18.0f};
    const float gate = gateSeconds(note);
    Voice voice;
    voice.left.resize(framesOf(gate + 1.2f));
    voice.right.resize(voice.left.size());
    const float hz = midiToHz(note.pitch);
    const float cutoff = cutoffFor(automationAt(note.tick).padOpen, 180.0f, 9000.0f);
    // Read at the note's end so the filter can glide. The final chord, held 16 ticks from 1152,
    // goes from openness 0.4 to 0.35, about 861 to 708 Hz.
    const float cutoffEnd =
        cutoffFor(automationAt(note.tick + note.lengthTicks).padOpen, 180.0f, 9000.0f);
    Noise phases(seed);
    // 0.5 + 0.5 * x moves a value in -1..1 to a phase in 0..1. A braced list is evaluated left to
    // right, so the draws reach the saws in a fixed order.
    std::array<Oscillator, SAWS> saws = {Oscillator(Wave::SAW, 0.5f + 0.5f * phases.next()),
                                         Oscillator(Wave::SAW, 0.5f + 0.5f * phases.next()),
                                         Oscillator(Wave::SAW, 0.5f + 0.5f * phases.next()),
                                         Oscillator(Wave::SAW, 0.5f + 0.5f * phases.next()),
                                         Oscillator(Wave::SAW, 0.5f + 0.5f * phases.next()),
                                         Oscillator(Wave::SAW, 0.5f + 0.5f * phases.next()),
                                         Oscillator(Wave::SAW, 0.5f + 0.5f * phases.next())};
    // Worked out once, because cents() calls pow and the inner loop runs seven times per sample.
    std::array<float, SAWS> ratio{};
    for (size_t s = 0; s < SAWS; ++s) {
        ratio[s] = cents(DETUNE[s]);
    }
    // A filter carries state from sample to sample, so each channel needs its own.
    Svf filterLeft, filterRight;
    Envelope amp(0.3f, 1.5f, 0.85f, 1.0f, gate);
    const size_t gateFrames = framesOf(gate);
    for (size_t i = 0; i < voice.left.size(); ++i) {
        float left = 0.0f, right = 0.0f;
        for (size_t s = 0; s < SAWS; ++s) {
            const float v = saws[s].next(hz * ratio[s]);
            // Spread the detuned saws across the image; the centre one in both.
            const float pan = float(s) / float(SAWS - 1);
            // Saw 0 is fully left, saw 3 half in each, saw 6 fully right. The weights add up to
            // 3.5 on both sides, which keeps the image balanced.
            left += v * (1.0f - pan);
            right += v * pan;
        }
        // The sweep runs over the held part of the note, so long chords move.
        const float p = std::min(1.0f, float(i) / float(gateFrames));
        // Interpolates by ratio, matching cutoffFor(): halfway through the gate the cutoff is the
        // geometric mean of the two ends.
        const float fc = cutoff * std::pow(cutoffEnd / cutoff, p);
        const float level = amp.next() * note.velocity / float(SAWS);
        voice.left[i] = filterLeft.lowpass(left, fc, 0.15f) * level;
        voice.right[i] = filterRight.lowpass(right, fc, 0.15f) * level;
    }
    fadeTail(voice, 0.05f);
    return voice;
}

Voice renderLead(const NoteEvent& note) {
    const float gate = gateSeconds(note);
    Voice voice;
    voice.left.resize(framesOf(gate + 0.5f));
    voice.right.resize(voice.left.size());
    const float hz = midiToHz(note.pitch);
    const float base = cutoffFor(automationAt(note.tick).leadOpen, 250.0f, 9000.0f);
    // Different starting phases keep the three saws from lining up at the attack.
    Oscillator sawLeft(Wave::SAW, 0.1f), sawCentre(Wave::SAW, 0.6f), sawRight(Wave::SAW, 0.3f);
    Oscillator square(Wave::SQUARE), vibrato(Wave::SINE);
    Svf filterLeft, filterRight;
    Envelope amp(0.006f, 0.5f, 0.7f, 0.15f, gate);
    for (size_t i = 0; i < voice.left.size(); ++i) {
        const float t = float(i) / SAMPLE_RATE;
        // Vibrato comes in only on held notes, as a singer's would.
        const float depth = 0.15f * std::clamp((t - 0.2f) / 0.3f, 0.0f, 1.0f);
        // Depth is in semitones: 0 until 0.2 s, 0.075 at 0.35 s and 0.15 from 0.5 s, where the
        // pitch swings by under one percent. The vibrato oscillator advances even while depth is
        // 0.
        const float f = hz * std::pow(2.0f, depth * vibrato.next(5.5f) / 12.0f);
        // Computed once and shared by both sides, since a second next() in the same sample would
        // advance the phase twice and raise the pitch. The square sounds an octave below.
        const float centre = sawCentre.next(f) + 0.35f * square.next(f * 0.5f);
        const float left = sawLeft.next(f * cents(-9.0f)) + centre;
        const float right = sawRight.next(f * cents(9.0f)) + centre;
        // Falls from 2.2 to 0.7 times the base; at openness 0.15 that is roughly 941 to 300 Hz.
        const float cutoff = base * (0.7f + 1.5f * std::exp(-t / 0.25f));
        const float level = amp.next() * note.velocity * 0.4f;
        voice.left[i] = filterLeft.lowpass(left, cutoff, 0.3f) * level;
        voice.right[i] = filterRight.lowpass(right, cutoff, 0.3f) * level;
    }
    fadeTail(voice);
    return voice;
}

Voice renderArp(const NoteEvent& note) {
    const float gate = gateSeconds(note);
    Voice voice;
    voice.left.resize(framesOf(gate + 0.3f));
    const float hz = midiToHz(note.pitch);
    const float base = cutoffFor(automationAt(note.tick).arpOpen, 200.0f, 8000.0f);
    Oscillator saw(Wave::SAW), square(Wave::SQUARE, 0.25f);
    Svf filter;
    // With a sustain of 0 the note dies away even while held, which makes it a pluck.
    Envelope amp(0.002f, 0.3f, 0.0f, 0.08f, gate);
    for (size_t i = 0; i < voice.left.size(); ++i) {
        const float t = float(i) / SAMPLE_RATE;
        const float raw = saw.next(hz) + 0.5f * square.next(hz * 1.003f);
        // Drops from three times the base to half of it within a few tenths of a second, so the
        // brightness fades along with the pluck.
        const float cutoff = base * (0.5f + 2.5f * std::exp(-t / 0.07f));
        voice.left[i] = filter.lowpass(raw, cutoff, 0.4f) * amp.next() * note.velocity * 0.6f;
    }
    fadeTail(voice);
    return voice;
}

// Reads no automation: there is no filter, and the brightness comes from the modulation index
// alone.
Voice renderBell(const NoteEvent& note) {
    const float gate = gateSeconds(note);
    Voice voice;
    voice.left.resize(framesOf(gate + 1.0f));
    const float hz = midiToHz(note.pitch);
    Oscillator shimmer(Wave::SINE);
    // Phases count cycles in double precision; summing many small steps in float would let the
    // pitch drift.
    double carrierPhase = 0.0, modPhase = 0.0;
    Envelope amp(0.003f, 2.2f, 0.0f, 0.6f, gate);
    for (size_t i = 0; i < voice.left.size(); ++i) {
        const float t = float(i) / SAMPLE_RATE;
        // Phase modulation at a 1:3.5 ratio gives the bell's inharmonic
        // partials; the index falls so the strike is bright and the tail pure.
        carrierPhase += hz / SAMPLE_RATE;
        modPhase += hz * 3.5 / SAMPLE_RATE;
        // Dropping whole cycles leaves the sine unchanged and keeps the later cast to float
        // precise.
        carrierPhase -= std::floor(carrierPhase);
        modPhase -= std::floor(modPhase);
        // Starts at 1.85, is about 0.84 after 0.12 s and levels off at 0.25.
        const float index = 0.25f + 1.6f * std::exp(-t / 0.12f);
        const float carrier = std::sin(2.0f * PI * float(carrierPhase) +
                                       index * std::sin(2.0f * PI * float(modPhase)));
        const float octave = 0.25f * shimmer.next(hz * 2.0f) * std::exp(-t / 0.4f);
        voice.left[i] = (carrier + octave) * amp.next() * note.velocity * 0.5f;
    }
    fadeTail(voice);
    return voice;
}

} // namespace music
