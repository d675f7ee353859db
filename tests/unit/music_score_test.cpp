// The music generator's score: every note starts on the show's tick grid, the
// piece has the show's length, and its form changes pace at the ticks where
// the choreography does.
#include "score.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <vector>

namespace {

using music::Instrument;
using music::NoteEvent;

// The score is built on the first call and kept for the life of the process, so every test reads
// the same notes and buildScore runs once. Tests get a const reference and can't change it for one
// another.
const std::vector<NoteEvent>& score() {
    static const std::vector<NoteEvent> notes = music::buildScore();
    return notes;
}

// The range is half-open: a note at `from` counts and one at `to` belongs to the next range, so
// adjoining sections don't share an onset. The set merges notes of a chord that start together.
std::set<double> ticksOf(Instrument instrument, double from, double to) {
    std::set<double> ticks;
    for (const NoteEvent& note : score()) {
        if (note.instrument == instrument && note.tick >= from && note.tick < to) {
            ticks.insert(note.tick);
        }
    }
    return ticks;
}

TEST(MusicScore, TickToFrameRoundsTheExactGridPosition) {
    struct Case {
        double tick;
        int64_t frame;
    };
    // One tick is 9442.5 frames, so odd whole ticks fall on a half and round up: 1183 * 9442.5 =
    // 11170477.5 gives 11170478. Rounding a single tick first and multiplying would give 1183 *
    // 9443 = 11171069, a drift of 591 frames.
    const std::vector<Case> cases = {
        {0.0, 0},     {0.25, 2361},  {0.5, 4721},        {1.0, 9443},
        {2.0, 18885}, {7.75, 73179}, {1183.0, 11170478}, {1184.0, 11179920},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(music::tickToFrame(c.tick), c.frame) << "tick " << c.tick;
    }
}

TEST(MusicScore, EveryOnsetIsOnTheQuarterTickGridWithoutDrift) {
    // An empty score would pass the loop below without checking a note.
    ASSERT_FALSE(score().empty());
    for (const NoteEvent& note : score()) {
        const double quarters = note.tick * 4.0;
        // Multiplying by 4 is exact in a double, so only a true quarter tick equals its floor. The
        // test stops here on a failure because the cast to q would drop the fraction.
        ASSERT_EQ(quarters, std::floor(quarters)) << "tick " << note.tick;
        // round(9442.5 * q / 4) in integers: 18885 q / 8, halves rounded up.
        const int64_t q = int64_t(quarters);
        // For q = 1, (18885 + 4) / 8 = 2361; for q = 4, 75544 / 8 = 9443. Adding 4 before the
        // truncating division rounds halves up.
        EXPECT_EQ(note.onsetFrame, (18885 * q + 4) / 8) << "tick " << note.tick;
        EXPECT_GE(note.tick, 0.0);
        EXPECT_LT(note.tick, double(music::PIECE_TICKS));
        EXPECT_GT(note.lengthTicks, 0.0);
        EXPECT_GT(note.velocity, 0.0f);
        EXPECT_LE(note.velocity, 1.0f);
    }
    // The comparison is strict, so notes with equal onsets may stand in either order.
    EXPECT_TRUE(
        std::is_sorted(score().begin(), score().end(), [](const NoteEvent& a, const NoteEvent& b) {
            return a.onsetFrame < b.onsetFrame;
        }));
}

TEST(MusicScore, PieceLastsBetween1100And1300TicksAndEndsOnABarLine) {
    EXPECT_GE(music::PIECE_TICKS, 1100);
    EXPECT_LE(music::PIECE_TICKS, 1300);
    EXPECT_EQ(music::PIECE_TICKS % music::TICKS_PER_BAR, 0);
    EXPECT_EQ(music::pieceFrames(), std::llround(9442.5 * music::PIECE_TICKS));
}

TEST(MusicScore, SectionsStartWhereTheChoreographyChangesPace) {
    const std::vector<std::pair<std::string, int>> expected = {
        {"silence", 0}, {"intro", 8},       {"build", 128},  {"drop", 256},   {"variation", 384},
        {"peak", 512},  {"breakdown", 704}, {"climax", 768}, {"outro", 1024}, {"ending", 1152},
    };
    const auto& form = music::sections();
    // The loop indexes `expected` by the form's size, so the sizes must agree first.
    ASSERT_EQ(form.size(), expected.size());
    for (size_t i = 0; i < form.size(); ++i) {
        EXPECT_EQ(form[i].name, expected[i].first);
        EXPECT_EQ(form[i].startTick, expected[i].second) << form[i].name;
        // Each section must end where the next starts, and the last at the end of the piece, which
        // rules out gaps and overlaps.
        const int end = i + 1 < form.size() ? form[i + 1].startTick : music::PIECE_TICKS;
        EXPECT_EQ(form[i].endTick, end) << form[i].name;
    }
}

TEST(MusicScore, KicksComeAsOftenAsTheObjectsAreKicked) {
    struct Case {
        const char* what;
        int from, to, every; // every == 0: no kick at all
    };
    // Several ranges stop short of their section's end, such as 248 for the build that runs to
    // 256, so kicks in those last ticks are not checked.
    const std::vector<Case> cases = {
        {"dark opening", 0, 8, 0},  {"intro, second half", 64, 128, 8}, {"build", 128, 248, 4},
        {"drop", 256, 384, 2},      {"variation", 384, 504, 2},         {"peak", 512, 700, 2},
        {"breakdown", 704, 768, 0}, {"climax", 768, 1016, 2},           {"outro", 1024, 1144, 2},
    };
    for (const Case& c : cases) {
        std::set<double> expected;
        // Testing `every` first keeps a zero step from looping for ever and leaves the expected
        // set empty.
        for (int tick = c.from; c.every > 0 && tick < c.to; tick += c.every) {
            expected.insert(tick);
        }
        // Comparing whole sets catches an extra kick between the beats as well as a missing one.
        EXPECT_EQ(ticksOf(Instrument::KICK, c.from, c.to), expected) << c.what;
    }
}

TEST(MusicScore, EachSectionHasItsInstruments) {
    struct Case {
        const char* section;
        int from, to;
        std::vector<Instrument> present, absent;
    };
    using I = Instrument;
    // A range may be only the opening of its section: the drop and the climax must bring their
    // instruments within the first 8 ticks.
    const std::vector<Case> cases = {
        {"silence", 0, 8, {I::RISER}, {I::KICK, I::BASS, I::PAD, I::LEAD, I::ARP}},
        {"intro", 8, 128, {I::PAD, I::KICK, I::ARP, I::BELL}, {I::LEAD, I::CLAP}},
        {"build", 128, 256, {I::KICK, I::BASS, I::CLAP, I::LEAD, I::SNARE, I::RISER}, {}},
        {"drop", 256, 264, {I::KICK, I::CLAP, I::BASS, I::LEAD, I::PAD, I::CRASH}, {}},
        {"breakdown", 704, 768, {I::PAD, I::BELL, I::RISER}, {I::KICK, I::CLAP}},
        {"climax", 768, 776, {I::KICK, I::BASS, I::LEAD, I::CRASH, I::IMPACT}, {}},
        {"ending", 1152, 1184, {I::KICK, I::PAD, I::CRASH}, {I::CLAP, I::ARP}},
    };
    for (const Case& c : cases) {
        for (Instrument instrument : c.present) {
            EXPECT_FALSE(ticksOf(instrument, c.from, c.to).empty())
                << c.section << " lacks instrument " << int(instrument);
        }
        for (Instrument instrument : c.absent) {
            EXPECT_TRUE(ticksOf(instrument, c.from, c.to).empty())
                << c.section << " has instrument " << int(instrument);
        }
    }
}

} // namespace
