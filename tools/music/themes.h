// Harmony and melody of the piece: the chord progressions (A minor, one chord
// per bar, 8-bar loops), their voicings per instrument, and the two themes.
#pragma once

#include <vector>

namespace music {

// Pitch classes (C = 0); `root` is the bass note's pitch class.
struct Chord {
    int root;
    std::vector<int> tones;
};

// A melody note inside an 8-bar phrase: `at` and `length` in ticks (eighths).
struct MelodyNote {
    double at;
    int note; // MIDI, in A minor
    double length;
};

using Progression = std::vector<Chord>;

// Am F C G Am F Dm E: the main loop, under the hook.
const Progression& mainProgression();
// F G Em Am F G E E: the turn, under the second theme.
const Progression& turnProgression();
// The breakdown's coloured turn, ending on F# to lift the climax a tone up.
const Progression& breakdownProgression();
// The first phrase of the intro: 7 bars, because bar 0 is the silent one.
const Progression& introProgression();
const Chord& tonicChord();

// The hook, over mainProgression().
const std::vector<MelodyNote>& hookTheme();
// The hook with its last bar bent down to end on the tonic afterwards.
const std::vector<MelodyNote>& hookFinalTheme();
// The second theme, over turnProgression().
const std::vector<MelodyNote>& turnTheme();
// The second theme with a last bar over the F# of the breakdown.
const std::vector<MelodyNote>& breakdownTheme();

// Voicings: close pad voicing A3..G#4 plus the root below; the bass root in
// A1..G#2; the arpeggio's two octaves of chord tones from D4 up.
std::vector<int> padVoicing(const Chord& chord);
int bassRoot(const Chord& chord);
std::vector<int> arpNotes(const Chord& chord);

} // namespace music
