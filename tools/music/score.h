// The composition as data: the beat grid shared with the show, the form of
// the piece in sections, and the list of notes every instrument plays.
// Nothing here makes sound; the synthesizer renders what buildScore() says.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace music {

// One show tick (37770 bytes of 16-bit stereo PCM) is one eighth note.
constexpr double TICK_FRAMES = 9442.5;
constexpr int TICKS_PER_BEAT = 2;
constexpr int TICKS_PER_BAR = 8;
constexpr int PIECE_TICKS = 1184;

// Frame of a grid position; computed from the position every time, so the
// tempo never drifts. Quarter ticks (32nd notes) are exact in binary.
int64_t tickToFrame(double tick);
int64_t pieceFrames();

enum class Instrument {
    KICK,
    SNARE,
    CLAP,
    CLOSED_HAT,
    OPEN_HAT,
    CRASH,
    RISER,
    IMPACT,
    BASS,
    PAD,
    LEAD,
    ARP,
    BELL,
};

struct NoteEvent {
    Instrument instrument;
    double tick;        // onset on the grid, a multiple of a quarter tick
    double lengthTicks; // how long the key is held
    int64_t onsetFrame; // tickToFrame(tick)
    float pitch;        // MIDI note number; 0 for unpitched drums
    float velocity;     // 0..1
};

struct Section {
    std::string name;
    int startTick;
    int endTick;
};

// The form, in order, covering 0..PIECE_TICKS without gaps.
const std::vector<Section>& sections();

// Every note of the piece, sorted by onset.
std::vector<NoteEvent> buildScore();

// Filter and level automation the instruments read at a tick position:
// openness 0..1 of the pad, arpeggio, bass and lead filters.
struct Automation {
    float padOpen, arpOpen, bassOpen, leadOpen;
};
Automation automationAt(double tick);

} // namespace music
