// Part writing: each function turns a span of ticks and the harmony of its
// bars into notes. Accents come from fixed patterns, never from chance, so the
// score is the same on every build.
#include "composer.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace music {

// Turns calls for single parts into one list of note events. setChords writes a chord and a
// transpose into bars_, and the harmonic parts look up their bar through barAt at the moment they
// are called, so the harmony must be set before the parts that lie over it; a later change leaves
// written notes as they are. Every part ends in note(), which appends to events_ in the order of
// the calls, not of the ticks. finish() sorts the list and gives it away, so it comes last. A bar
// that setChords hasn't reached holds the tonic, untransposed.
Composer::Composer() : bars_(PIECE_TICKS / TICKS_PER_BAR + 1, Bar{tonicChord(), 0}) {}

void Composer::setChords(int startTick, const Progression& progression, int repeats,
                         int transpose) {
    // Rounds down to a bar: a startTick in mid-bar changes the harmony from that bar's first tick.
    const size_t firstBar = size_t(startTick / TICKS_PER_BAR);
    for (size_t i = 0; i < progression.size() * size_t(repeats); ++i) {
        // Bars past the end of the piece are dropped, so a repeat count may overshoot.
        if (firstBar + i < bars_.size()) {
            bars_[firstBar + i] = Bar{progression[i % progression.size()], transpose};
        }
    }
}

// Clamped at both ends: a tick before 0 reads the first bar, one past the piece the last. A tick
// is an eighth, eight to a bar, so 12.5 falls in bar 1.
const Composer::Bar& Composer::barAt(double tick) const {
    const size_t bar = size_t(std::max(0.0, tick) / TICKS_PER_BAR);
    return bars_[std::min(bar, bars_.size() - 1)];
}

void Composer::note(Instrument instrument, double tick, double length, float pitch,
                    float velocity) {
    events_.push_back({instrument, tick, length, tickToFrame(tick), pitch, velocity});
}

// Steps in whole bars from `from`, so `from` belongs on a bar line. The last chord is cut at `to`:
// ticks 0 to 12 give one of 8 ticks and one of 4.
void Composer::pads(int from, int to, float velocity) {
    for (int bar = from; bar < to; bar += TICKS_PER_BAR) {
        const Bar& harmony = barAt(bar);
        for (int pitch : padVoicing(harmony.chord)) {
            // Held a little past the bar line so the release overlaps the next chord.
            note(Instrument::PAD, bar, std::min(TICKS_PER_BAR, to - bar),
                 float(pitch + harmony.transpose), velocity);
        }
    }
}

void Composer::arpeggio(int from, int to, float velocity) {
    // Up through the chord in leaps, then back down: 16 sixteenths per bar.
    constexpr std::array<int, 16> PATTERN = {0, 2, 4, 2, 1, 3, 5, 3, 0, 2, 4, 5, 3, 4, 2, 1};
    // Two steps a tick. The pattern counts from `from`, not from the bar line, so a span that
    // starts in mid-bar still opens on the pattern's first note.
    for (int step = 0; step < (to - from) * 2; ++step) {
        const double tick = from + step * 0.5;
        const Bar& harmony = barAt(tick);
        const std::vector<int> notes = arpNotes(harmony.chord);
        // The wrap lets one pattern serve chords of different sizes: entry 5 on a four-note chord
        // plays note 1.
        const int index = PATTERN[size_t(step % 16)] % int(notes.size());
        const float accent = step % 4 == 0 ? 1.0f : (step % 2 == 0 ? 0.8f : 0.65f);
        note(Instrument::ARP, tick, 0.4, float(notes[size_t(index)] + harmony.transpose),
             velocity * accent);
    }
}

void Composer::bass(int from, int to, BassStyle style, float velocity) {
    for (int tick = from; tick < to; ++tick) {
        const Bar& harmony = barAt(tick);
        const float root = float(bassRoot(harmony.chord) + harmony.transpose);
        const int inBar = tick % TICKS_PER_BAR;
        switch (style) {
        case BassStyle::SUSTAIN:
            // Only a bar line starts a note, so a span that begins in mid-bar is silent up to the
            // next one.
            if (inBar == 0) {
                note(Instrument::BASS, tick, std::min(TICKS_PER_BAR, to - tick), root, velocity);
            }
            break;
        case BassStyle::PULSE:
            note(Instrument::BASS, tick, 0.7, root, velocity * (inBar % 2 ? 0.75f : 1.0f));
            break;
        case BassStyle::OFFBEAT:
            if (inBar % 2 == 1) {
                // The last offbeat of the bar leaps an octave and leads into the next bar.
                note(Instrument::BASS, tick, 0.85, inBar == 7 ? root + 12.0f : root, velocity);
            }
            break;
        case BassStyle::DRIVING:
            note(Instrument::BASS, tick, 0.45, inBar % 2 ? root + 12.0f : root, velocity);
            if (inBar % 4 == 3) {
                note(Instrument::BASS, tick + 0.5, 0.4, root + 12.0f, velocity * 0.7f);
            }
            break;
        case BassStyle::GALLOP:
            if (tick % 2 == 0) {
                // One even tick writes the sixteenths for two ticks: tick 0 gives 0.5, 1.0 and
                // 1.5, and leaves 0 itself to the kick.
                note(Instrument::BASS, tick + 0.5, 0.4, root, velocity * 0.8f);
                note(Instrument::BASS, tick + 1.0, 0.4, root + 12.0f, velocity);
                note(Instrument::BASS, tick + 1.5, 0.4, root, velocity * 0.8f);
            }
            break;
        }
    }
}

// Counts from the start of the piece, not from `from`, so neighbouring spans stay on one grid.
// `every` must be above 0 and `phase` below it: every 8 with phase 6 hits ticks 6, 14, 22.
void Composer::kicks(int from, int to, int every, float velocity, int phase) {
    for (int tick = from; tick < to; ++tick) {
        if (tick % every == phase) {
            hit(Instrument::KICK, tick, velocity);
        }
    }
}

void Composer::claps(int from, int to, float velocity) {
    for (int tick = from; tick < to; ++tick) {
        // Ticks 2 and 6 of each bar, its second and fourth beats.
        if (tick % 4 == 2) {
            hit(Instrument::CLAP, tick, velocity);
        }
    }
}

void Composer::hats(int from, int to, HatStyle style, float velocity) {
    for (int tick = from; tick < to; ++tick) {
        const bool offbeat = tick % 2 == 1;
        switch (style) {
        case HatStyle::OFFBEAT:
            if (offbeat) {
                hit(Instrument::CLOSED_HAT, tick, velocity);
            }
            break;
        case HatStyle::EIGHTHS:
            hit(Instrument::CLOSED_HAT, tick, velocity * (offbeat ? 1.0f : 0.55f));
            break;
        case HatStyle::SIXTEENTHS:
            if (offbeat) {
                hit(Instrument::OPEN_HAT, tick, velocity);
            } else {
                hit(Instrument::CLOSED_HAT, tick, velocity * 0.8f);
            }
            hit(Instrument::CLOSED_HAT, tick + 0.5, velocity * 0.5f);
            break;
        }
    }
}

void Composer::melody(int at, const std::vector<MelodyNote>& theme, int shift,
                      Instrument instrument, float velocity) {
    for (const MelodyNote& m : theme) {
        // Looked up for each note, so a theme that crosses a change of transpose follows it. The
        // chord itself isn't used.
        const Bar& harmony = barAt(at + m.at);
        // Notes on the beat speak a little louder than the ones between.
        const float accent = std::fmod(m.at, 2.0) == 0.0 ? 1.0f : 0.85f;
        note(instrument, at + m.at, m.length, float(m.note + shift + harmony.transpose),
             velocity * accent);
    }
}

void Composer::thirdsBelow(int at, const std::vector<MelodyNote>& theme, Instrument instrument,
                           float velocity) {
    constexpr std::array<int, 7> SCALE = {9, 11, 0, 2, 4, 5, 7}; // A B C D E F G
    std::vector<MelodyNote> lower;
    for (const MelodyNote& m : theme) {
        const int pc = m.note % 12 == 8 ? 7 : m.note % 12;
        // Going up five places in a scale of seven is going down two. C is at index 2, 2 + 5 wraps
        // to 0, which is A, and (0 - 9 + 12) % 12 lowers the note by 3 semitones; E goes to C, 4
        // semitones.
        const auto degree = size_t(std::find(SCALE.begin(), SCALE.end(), pc) - SCALE.begin());
        const int target = SCALE[(degree + 5) % 7]; // two steps down the scale
        lower.push_back({m.at, m.note - ((pc - target + 12) % 12), m.length});
    }
    // The thirds are found in the untransposed key; melody() adds each bar's transpose.
    melody(at, lower, 0, instrument, velocity);
}

// The step halves at half and at three quarters of the span: 16 ticks give 8 eighths, 8 sixteenths
// and 16 32nds. These steps are exact in binary, so the hits don't drift off the grid.
void Composer::snareRoll(int from, int to, float velocity) {
    const int span = to - from;
    for (double tick = from; tick < to;) {
        const double progress = (tick - from) / span;
        hit(Instrument::SNARE, tick, velocity * float(0.35 + 0.65 * progress));
        tick += progress < 0.5 ? 1.0 : (progress < 0.75 ? 0.5 : 0.25);
    }
}

void Composer::riser(int from, int to, float velocity) {
    note(Instrument::RISER, from, to - from, 0.0f, velocity);
}

std::vector<NoteEvent> Composer::finish() {
    // Stable, so notes on the same tick keep the order they were written in, whatever the
    // library's sort does.
    std::stable_sort(events_.begin(), events_.end(),
                     [](const NoteEvent& a, const NoteEvent& b) { return a.tick < b.tick; });
    return std::move(events_);
}

} // namespace music
