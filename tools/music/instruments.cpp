// The mixing desk's channel strips (level, pan, sends, sidechain depth) and
// the dispatch from a score note to the instrument that plays it.
#include "instruments.h"

#include "dsp.h"

#include <algorithm>
#include <cmath>

namespace music {

// Holds the fixed mixer settings of each instrument, picks the renderer for a note, and gives
// voices their timing and fade helpers. The five numbers in a row follow the field order of
// Routing (gain, pan, delay send, reverb send, duck), so reordering that struct would silently
// change the mix. A value that matches no case gets zero gain here and an empty voice from the
// renderer switch, and so adds nothing to the buses.
Routing routingFor(Instrument instrument) {
    switch (instrument) {
    case Instrument::KICK:
        return {0.55f, 0.0f, 0.0f, 0.03f, 0.0f};
    case Instrument::SNARE:
        return {0.35f, 0.0f, 0.0f, 0.3f, 0.0f};
    case Instrument::CLAP:
        return {1.6f, 0.0f, 0.0f, 0.3f, 0.0f};
    case Instrument::CLOSED_HAT:
        return {0.65f, 0.3f, 0.0f, 0.05f, 0.0f};
    case Instrument::OPEN_HAT:
        return {0.45f, -0.3f, 0.0f, 0.1f, 0.3f};
    case Instrument::CRASH:
        return {0.45f, 0.0f, 0.0f, 0.25f, 0.0f};
    case Instrument::RISER:
        return {0.4f, 0.0f, 0.0f, 0.35f, 0.0f};
    case Instrument::IMPACT:
        return {0.6f, 0.0f, 0.0f, 0.3f, 0.0f};
    case Instrument::BASS:
        return {0.63f, 0.0f, 0.0f, 0.0f, 0.5f};
    case Instrument::PAD:
        return {0.75f, 0.0f, 0.0f, 0.3f, 0.6f};
    case Instrument::LEAD:
        return {0.67f, 0.0f, 0.22f, 0.25f, 0.15f};
    case Instrument::ARP:
        // The mixer replaces this pan with 0.45 or -0.45 depending on the note's tick, so editing
        // the zero changes nothing.
        return {0.65f, 0.0f, 0.35f, 0.2f, 0.4f};
    case Instrument::BELL:
        return {0.5f, 0.1f, 0.3f, 0.45f, 0.1f};
    }
    return {0.0f, 0.0f, 0.0f, 0.0f, 0.0f};
}

Voice renderVoice(const NoteEvent& note, uint32_t seed) {
    switch (note.instrument) {
    case Instrument::KICK:
        return renderKick(note, seed);
    case Instrument::SNARE:
        return renderSnare(note, seed);
    case Instrument::CLAP:
        return renderClap(note, seed);
    case Instrument::CLOSED_HAT:
        return renderHat(note, seed, 0.035f);
    case Instrument::OPEN_HAT:
        return renderHat(note, seed, 0.16f);
    case Instrument::CRASH:
        return renderCrash(note, seed);
    case Instrument::RISER:
        return renderRiser(note, seed);
    case Instrument::IMPACT:
        return renderImpact(note, seed);
    case Instrument::BASS:
        return renderBass(note);
    case Instrument::PAD:
        return renderPad(note, seed);
    case Instrument::LEAD:
        return renderLead(note);
    case Instrument::ARP:
        return renderArp(note);
    case Instrument::BELL:
        return renderBell(note);
    }
    return {};
}

float gateSeconds(const NoteEvent& note) {
    return float(note.lengthTicks * TICK_FRAMES / double(SAMPLE_RATE));
}

size_t framesOf(float seconds) {
    // The cast drops the fraction, and the floor of one covers tiny durations: 0.00001 s is 0.441
    // frames and becomes 1.
    return std::max<size_t>(1, size_t(seconds * SAMPLE_RATE));
}

void fadeTail(Voice& voice, float seconds) {
    const size_t frames = voice.left.size();
    // A voice shorter than the fade is faded over its whole length; an empty one skips the loop.
    const size_t fade = std::min(frames, framesOf(seconds));
    for (size_t k = 0; k < fade; ++k) {
        const size_t i = frames - fade + k;
        // Using k + 1 brings the last frame down to zero: with fade = 4 the gains are about 0.85,
        // 0.5, 0.15 and 0.
        const float gain = 0.5f + 0.5f * std::cos(PI * float(k + 1) / float(fade));
        voice.left[i] *= gain;
        // A stereo voice needs a right channel as long as the left, because i is taken from the
        // left one's length.
        if (!voice.right.empty()) {
            voice.right[i] *= gain;
        }
    }
}

} // namespace music
