// The instruments: each turns one note of the score into samples starting at
// the note's onset, and says how loud, where in the stereo image and how
// much into the delay and reverb it goes.
#pragma once

#include "score.h"

#include <cstdint>
#include <vector>

namespace music {

// One rendered note; `right` is empty for a mono voice.
struct Voice {
    std::vector<float> left, right;
};

struct Routing {
    float gain;
    float pan;        // -1 left .. 1 right
    float delaySend;  // into the ping-pong delay
    float reverbSend; // into the reverb
    float duck;       // how deep the kick's sidechain pushes it down, 0..1
};

Routing routingFor(Instrument instrument);

// Renders `note` with noise seeded by `seed`, reading the filter automation
// at the note's onset. Every voice starts and ends at zero level.
Voice renderVoice(const NoteEvent& note, uint32_t seed);

// Drums and effects (drums.cpp).
Voice renderKick(const NoteEvent& note, uint32_t seed);
Voice renderSnare(const NoteEvent& note, uint32_t seed);
Voice renderClap(const NoteEvent& note, uint32_t seed);
Voice renderHat(const NoteEvent& note, uint32_t seed, float decaySeconds);
Voice renderCrash(const NoteEvent& note, uint32_t seed);
Voice renderRiser(const NoteEvent& note, uint32_t seed);
Voice renderImpact(const NoteEvent& note, uint32_t seed);

// Pitched instruments (synths.cpp).
Voice renderBass(const NoteEvent& note);
Voice renderPad(const NoteEvent& note, uint32_t seed);
Voice renderLead(const NoteEvent& note);
Voice renderArp(const NoteEvent& note);
Voice renderBell(const NoteEvent& note);

// Seconds a note is held.
float gateSeconds(const NoteEvent& note);
// Frames of `seconds`, at least one.
size_t framesOf(float seconds);
// Short raised-cosine fade over the last frames of a voice, so that no voice
// ends on a step.
void fadeTail(Voice& voice, float seconds = 0.01f);

} // namespace music
