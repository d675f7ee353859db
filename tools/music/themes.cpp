// The notes themselves. Melodies are written out note by note in MIDI numbers
// (C5 = 72); one phrase spans 64 ticks, 8 bars of 8 eighths.
#include "themes.h"

#include <algorithm>

namespace music {

namespace {

// Pitch classes.
constexpr int C = 0, D = 2, E = 4, F = 5, FS = 6, G = 7, GS = 8, A = 9, AS = 10, B = 11;

const Chord AM{A, {A, C, E}};
const Chord FM{F, {F, A, C}};
const Chord FMAJ7{F, {F, A, C, E}};
const Chord CM{C, {C, E, G}};
const Chord GM{G, {G, B, D}};
const Chord DM{D, {D, F, A}};
const Chord EMAJ{E, {E, GS, B}};
const Chord EM7{E, {E, G, B, D}};
const Chord EM{E, {E, G, B}};
const Chord FSMAJ{FS, {FS, AS, C + 1}};

// Note names for the melodies.
constexpr int G4 = 67, A4 = 69, B4 = 71, C5 = 72, D5 = 74, E5 = 76, F5 = 77, FS5 = 78, G5 = 79,
              GS5 = 80, A5 = 81, AS5 = 82, B5 = 83, C6 = 84, CS6 = 85, D6 = 86;

// One bar per line reads like the score.
// clang-format off
const std::vector<MelodyNote> HOOK_OPENING = {
    // Am: the motif, a leap up to the tonic and a fall back
    {0, E5, 2}, {2, E5, 1}, {3, A5, 2}, {5, G5, 1}, {6, E5, 2},
    // F
    {8, F5, 3}, {11, E5, 1}, {12, C5, 2}, {14, A4, 2},
    // C
    {16, G4, 2}, {18, C5, 1}, {19, E5, 2}, {21, D5, 1}, {22, C5, 2},
    // G
    {24, D5, 4}, {28, B4, 2}, {30, G4, 2},
    // Am: the motif again
    {32, E5, 2}, {34, E5, 1}, {35, A5, 2}, {37, G5, 1}, {38, E5, 2},
    // F: answered higher
    {40, F5, 2}, {42, A5, 1}, {43, C6, 2}, {45, B5, 1}, {46, A5, 2},
    // Dm: a run down
    {48, A5, 3}, {51, G5, 1}, {52, F5, 2}, {54, E5, 1}, {55, D5, 1},
};
// clang-format on

std::vector<MelodyNote> withLastBar(std::vector<MelodyNote> notes,
                                    const std::vector<MelodyNote>& lastBar) {
    notes.insert(notes.end(), lastBar.begin(), lastBar.end());
    return notes;
}

// clang-format off
const std::vector<MelodyNote> TURN_OPENING = {
    // F
    {0, C5, 2}, {2, A4, 2}, {4, C5, 2}, {6, F5, 2},
    // G
    {8, D5, 3}, {11, B4, 1}, {12, D5, 2}, {14, G5, 2},
    // Em
    {16, E5, 2}, {18, G5, 2}, {20, B5, 3}, {23, A5, 1},
    // Am
    {24, A5, 6}, {30, E5, 1}, {31, G5, 1},
    // F
    {32, A5, 3}, {35, G5, 1}, {36, F5, 2}, {38, C5, 2},
    // G
    {40, B4, 3}, {43, D5, 1}, {44, G5, 2}, {46, F5, 2},
    // E: climbing the dominant
    {48, E5, 3}, {51, GS5, 1}, {52, B5, 2}, {54, D6, 2},
};
// clang-format on

} // namespace

const Progression& mainProgression() {
    static const Progression p = {AM, FM, CM, GM, AM, FM, DM, EMAJ};
    return p;
}

const Progression& turnProgression() {
    static const Progression p = {FM, GM, EM, AM, FM, GM, EMAJ, EMAJ};
    return p;
}

const Progression& breakdownProgression() {
    static const Progression p = {FMAJ7, GM, EM7, AM, FMAJ7, GM, EMAJ, FSMAJ};
    return p;
}

const Progression& introProgression() {
    static const Progression p = {AM, FM, CM, GM, AM, FM, EMAJ};
    return p;
}

const Chord& tonicChord() {
    return AM;
}

const std::vector<MelodyNote>& hookTheme() {
    // E: up the leading tone into the next round
    static const auto notes = withLastBar(HOOK_OPENING, {{56, GS5, 3}, {59, A5, 1}, {60, B5, 4}});
    return notes;
}

const std::vector<MelodyNote>& hookFinalTheme() {
    static const auto notes = withLastBar(HOOK_OPENING, {{56, GS5, 2}, {58, B5, 2}, {60, GS5, 4}});
    return notes;
}

const std::vector<MelodyNote>& turnTheme() {
    static const auto notes = withLastBar(TURN_OPENING, {{56, B5, 4}, {60, GS5, 2}, {62, E5, 2}});
    return notes;
}

const std::vector<MelodyNote>& breakdownTheme() {
    // F#: its major triad, the door to B minor
    static const auto notes = withLastBar(TURN_OPENING, {{56, CS6, 4}, {60, AS5, 2}, {62, FS5, 2}});
    return notes;
}

std::vector<int> padVoicing(const Chord& chord) {
    std::vector<int> notes;
    for (int pc : chord.tones) {
        notes.push_back(57 + (pc - 9 + 12) % 12); // A3..G#4
    }
    notes.push_back(45 + (chord.root - 9 + 12) % 12); // root A2..G#3
    std::sort(notes.begin(), notes.end());
    return notes;
}

int bassRoot(const Chord& chord) {
    return 33 + (chord.root - 9 + 12) % 12;
}

std::vector<int> arpNotes(const Chord& chord) {
    std::vector<int> notes;
    for (int octave = 0; octave < 2; ++octave) {
        for (int pc : chord.tones) {
            notes.push_back(62 + (pc - 2 + 12) % 12 + 12 * octave); // D4 upwards
        }
    }
    std::sort(notes.begin(), notes.end());
    return notes;
}

} // namespace music
