// The arranger's toolbox: writes parts (drum patterns, bass lines, pads,
// arpeggios, melodies, fills) into the note list over a harmony that is set
// bar by bar. score.cpp uses it to write the piece section by section.
#pragma once

#include "score.h"
#include "themes.h"

#include <vector>

namespace music {

enum class BassStyle {
    SUSTAIN, // one held root per bar
    PULSE,   // short roots on every eighth
    OFFBEAT, // roots between the kicks
    DRIVING, // every eighth, root and octave in turn, with sixteenth pickups
    GALLOP,  // three sixteenths after each kick
};

enum class HatStyle {
    OFFBEAT,    // closed hat between the beats
    EIGHTHS,    // every eighth, offbeats accented
    SIXTEENTHS, // every sixteenth, with open hats on the offbeats
};

class Composer {
  public:
    Composer();

    // Harmony: `progression` from `startTick` on, one chord per bar, repeated,
    // every note shifted by `transpose` semitones.
    void setChords(int startTick, const Progression& progression, int repeats, int transpose);

    void note(Instrument instrument, double tick, double length, float pitch, float velocity);
    void hit(Instrument instrument, double tick, float velocity) {
        note(instrument, tick, 1.0, 0.0f, velocity);
    }

    void pads(int from, int to, float velocity);
    void arpeggio(int from, int to, float velocity);
    void bass(int from, int to, BassStyle style, float velocity);
    void kicks(int from, int to, int every, float velocity, int phase = 0);
    void claps(int from, int to, float velocity);
    void hats(int from, int to, HatStyle style, float velocity);
    void melody(int at, const std::vector<MelodyNote>& theme, int shift, Instrument instrument,
                float velocity);
    // The theme a diatonic third below (A minor; G# counts as G), a second voice.
    void thirdsBelow(int at, const std::vector<MelodyNote>& theme, Instrument instrument,
                     float velocity);
    // Snare hits accelerating from eighths through sixteenths to 32nds.
    void snareRoll(int from, int to, float velocity);
    void riser(int from, int to, float velocity);

    std::vector<NoteEvent> finish();

  private:
    struct Bar {
        Chord chord;
        int transpose = 0;
    };
    const Bar& barAt(double tick) const;

    std::vector<NoteEvent> events_;
    std::vector<Bar> bars_;
};

} // namespace music
