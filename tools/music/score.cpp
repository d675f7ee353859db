// The piece, section by section. Its form follows the show's choreography:
// the section starts are the ticks at which the picture changes pace, and the
// kick density of each section matches how often the objects are kicked.
#include "score.h"

#include "composer.h"

#include <algorithm>
#include <cmath>

namespace music {

// Turns a fixed plan into one note list and supplies the filter curves that go with it.
// buildScore() passes a single Composer through the section writers in playing order, and finish()
// hands back the collected notes. The writers carry literal ticks that have to agree with the
// table in sections(). automationAt() works apart from the notes, reading four breakpoint curves
// on the same tick grid, so moving a section means moving its breakpoints too. Halves round away
// from zero when a tick becomes a frame: tick 1 is 9442.5 and gives 9443, tick 2 gives 18885.
int64_t tickToFrame(double tick) {
    return std::llround(TICK_FRAMES * tick);
}

// 1184 * 9442.5 is 11179920, a whole number because the tick count is even.
int64_t pieceFrames() {
    return tickToFrame(PIECE_TICKS);
}

// Built on the first call and kept for the life of the program, so the returned reference stays
// valid. Each end tick is repeated as the next start; change both together or the form gets a gap.
const std::vector<Section>& sections() {
    static const std::vector<Section> form = {
        {"silence", 0, 8},       {"intro", 8, 128},
        {"build", 128, 256},     {"drop", 256, 384},
        {"variation", 384, 512}, {"peak", 512, 704},
        {"breakdown", 704, 768}, {"climax", 768, 1024},
        {"outro", 1024, 1152},   {"ending", 1152, PIECE_TICKS},
    };
    return form;
}

namespace {

// The climax and everything after it sound a tone higher, in B minor.
constexpr int LIFT = 2;

void writeIntro(Composer& c) {
    c.riser(0, 8, 0.1f); // a breath of air while the picture is still dark
    // Seven chords of one bar each fill ticks 8 to 64, (64 - 8) / 8 = 7, so the main loop enters
    // on a 64-tick boundary together with the hook.
    c.setChords(8, introProgression(), 1, 0);
    c.setChords(64, mainProgression(), 1, 0);
    c.pads(8, 128, 0.55f);
    c.kicks(16, 64, 16, 0.5f);
    c.kicks(64, 128, 8, 0.6f);
    c.arpeggio(32, 64, 0.3f);
    c.arpeggio(64, 128, 0.45f);
    c.bass(64, 128, BassStyle::SUSTAIN, 0.3f);
    c.melody(64, hookTheme(), 0, Instrument::BELL, 0.5f);
    c.riser(112, 128, 0.5f);
}

void writeBuild(Composer& c) {
    c.setChords(128, mainProgression(), 2, 0);
    c.hit(Instrument::CRASH, 128, 0.5f);
    c.pads(128, 256, 0.6f);
    c.arpeggio(128, 256, 0.6f);
    // The step between kicks shrinks from 16 ticks to 8 in the intro, to 4 here and to 2, one per
    // beat, from the drop. Kicks, bass and hats stop at 248, a bar early, to make room for the
    // snare roll and riser.
    c.kicks(128, 248, 4, 0.8f);
    c.bass(128, 192, BassStyle::PULSE, 0.55f);
    c.bass(192, 248, BassStyle::PULSE, 0.7f);
    c.hats(160, 224, HatStyle::OFFBEAT, 0.5f);
    c.hats(224, 248, HatStyle::EIGHTHS, 0.6f);
    c.claps(192, 240, 0.6f);
    // The hook behind a closed filter that opens towards the drop.
    c.melody(192, hookTheme(), 0, Instrument::LEAD, 0.6f);
    c.snareRoll(240, 256, 0.8f);
    c.riser(224, 256, 0.8f);
}

void writeDrop(Composer& c) {
    c.setChords(256, mainProgression(), 2, 0);
    c.hit(Instrument::IMPACT, 256, 1.0f);
    c.hit(Instrument::CRASH, 256, 0.9f);
    c.hit(Instrument::CRASH, 320, 0.6f);
    c.pads(256, 384, 0.65f);
    c.arpeggio(256, 384, 0.45f);
    c.kicks(256, 384, 2, 1.0f);
    c.claps(256, 384, 0.8f);
    c.hats(256, 384, HatStyle::EIGHTHS, 0.6f);
    c.bass(256, 384, BassStyle::OFFBEAT, 0.9f);
    // A hook pass spans 64 ticks, so passes at 256 and 320 fill the section; the bell twelve
    // semitones up sets the second one apart.
    c.melody(256, hookTheme(), 0, Instrument::LEAD, 0.85f);
    c.melody(320, hookTheme(), 0, Instrument::LEAD, 0.9f);
    c.melody(320, hookTheme(), 12, Instrument::BELL, 0.35f);
    c.snareRoll(380, 384, 0.6f);
}

void writeVariation(Composer& c) {
    c.setChords(384, turnProgression(), 2, 0);
    c.hit(Instrument::CRASH, 384, 0.8f);
    c.hit(Instrument::CRASH, 448, 0.6f);
    c.pads(384, 512, 0.7f);
    c.arpeggio(384, 504, 0.55f);
    c.kicks(384, 504, 2, 1.0f);
    c.claps(384, 496, 0.8f);
    c.hats(384, 504, HatStyle::SIXTEENTHS, 0.6f);
    c.bass(384, 504, BassStyle::GALLOP, 0.85f);
    c.melody(384, turnTheme(), 0, Instrument::LEAD, 0.85f);
    c.melody(448, turnTheme(), 0, Instrument::LEAD, 0.9f);
    c.melody(448, turnTheme(), 12, Instrument::BELL, 0.4f);
    c.snareRoll(496, 512, 0.9f);
    c.riser(480, 512, 0.9f);
}

void writePeak(Composer& c) {
    c.setChords(512, mainProgression(), 3, 0);
    c.hit(Instrument::IMPACT, 512, 1.0f);
    // Crashes fall on 512, 576 and 640, where the three hook passes begin, and the first is the
    // loudest.
    for (int tick = 512; tick < 704; tick += 64) {
        c.hit(Instrument::CRASH, tick, tick == 512 ? 1.0f : 0.7f);
    }
    c.pads(512, 704, 0.75f);
    c.arpeggio(512, 704, 0.6f);
    c.kicks(512, 700, 2, 1.0f);
    c.claps(512, 696, 0.85f);
    c.hats(512, 696, HatStyle::SIXTEENTHS, 0.7f);
    c.bass(512, 700, BassStyle::DRIVING, 0.9f);
    c.melody(512, hookTheme(), 0, Instrument::LEAD, 0.9f);
    c.melody(576, hookTheme(), 0, Instrument::LEAD, 0.9f);
    c.thirdsBelow(576, hookTheme(), Instrument::LEAD, 0.5f);
    c.melody(640, hookTheme(), 12, Instrument::LEAD, 0.8f);
    c.melody(640, hookTheme(), 0, Instrument::BELL, 0.5f);
    c.snareRoll(696, 704, 0.8f);
}

void writeBreakdown(Composer& c) {
    // The last chord is F# major, the dominant of B minor, which prepares the key of tick 768. The
    // shift is still 0 here because the lift starts with the climax.
    c.setChords(704, breakdownProgression(), 1, 0);
    c.hit(Instrument::IMPACT, 704, 0.8f);
    c.hit(Instrument::CRASH, 704, 0.7f);
    c.pads(704, 768, 0.75f);
    c.melody(704, breakdownTheme(), 0, Instrument::BELL, 0.7f);
    c.bass(736, 768, BassStyle::SUSTAIN, 0.5f);
    c.arpeggio(736, 768, 0.45f);
    c.riser(736, 768, 1.0f);
    c.snareRoll(752, 768, 1.0f);
}

void writeClimax(Composer& c) {
    // A progression lasts 64 ticks: two from 768 reach 896, one more reaches 960 and the last
    // 1024. The themes below start on these joins. LIFT goes in with the chords, while the melody
    // offsets stay whole octaves.
    c.setChords(768, mainProgression(), 2, LIFT);
    c.setChords(896, turnProgression(), 1, LIFT);
    c.setChords(960, mainProgression(), 1, LIFT);
    c.hit(Instrument::IMPACT, 768, 1.0f);
    for (int tick = 768; tick < 1024; tick += 64) {
        c.hit(Instrument::CRASH, tick, tick == 768 ? 1.0f : 0.75f);
    }
    c.pads(768, 1024, 0.8f);
    c.arpeggio(768, 1024, 0.6f);
    c.kicks(768, 1016, 2, 1.0f);
    c.claps(768, 1016, 0.85f);
    c.hats(768, 1016, HatStyle::SIXTEENTHS, 0.75f);
    c.bass(768, 888, BassStyle::DRIVING, 0.9f);
    c.bass(888, 896, BassStyle::OFFBEAT, 0.9f);
    c.bass(896, 960, BassStyle::GALLOP, 0.9f);
    c.bass(960, 1016, BassStyle::DRIVING, 0.9f);
    c.melody(768, hookTheme(), 0, Instrument::LEAD, 0.95f);
    c.melody(832, hookTheme(), 0, Instrument::LEAD, 0.95f);
    c.melody(832, hookTheme(), 12, Instrument::BELL, 0.45f);
    c.melody(896, turnTheme(), 0, Instrument::LEAD, 0.95f);
    c.melody(896, turnTheme(), -12, Instrument::LEAD, 0.4f);
    c.melody(960, hookTheme(), 12, Instrument::LEAD, 0.85f);
    c.thirdsBelow(960, hookTheme(), Instrument::LEAD, 0.55f);
    c.snareRoll(888, 896, 0.6f);
    c.snareRoll(1008, 1024, 0.9f);
    c.riser(992, 1024, 0.8f);
}

void writeOutro(Composer& c) {
    c.setChords(1024, mainProgression(), 2, LIFT);
    c.hit(Instrument::CRASH, 1024, 0.9f);
    c.hit(Instrument::IMPACT, 1024, 0.7f);
    c.pads(1024, 1152, 0.7f);
    c.arpeggio(1024, 1144, 0.5f);
    c.kicks(1024, 1144, 2, 0.9f);
    c.claps(1024, 1088, 0.6f);
    c.hats(1024, 1088, HatStyle::EIGHTHS, 0.55f);
    c.hats(1088, 1144, HatStyle::OFFBEAT, 0.45f);
    c.bass(1024, 1144, BassStyle::OFFBEAT, 0.8f);
    c.melody(1024, hookTheme(), 0, Instrument::BELL, 0.55f);
    c.melody(1088, hookFinalTheme(), 0, Instrument::LEAD, 0.75f);
    c.riser(1136, 1152, 0.5f);
}

void writeEnding(Composer& c) {
    // One single-bar chord given four times covers 32 ticks, from 1152 to PIECE_TICKS.
    c.setChords(1152, {tonicChord()}, 4, LIFT);
    c.hit(Instrument::KICK, 1152, 1.0f);
    c.hit(Instrument::IMPACT, 1152, 1.0f);
    c.hit(Instrument::CRASH, 1152, 1.0f);
    // One chord held for two bars and left to ring out.
    for (int pitch : padVoicing(tonicChord())) {
        // A minor voices as 45, 57, 60, 64; adding LIFT gives 47, 59, 62, 66, which is B minor.
        // The shift is added by hand because these pitches come straight from the voicing.
        c.note(Instrument::PAD, 1152, 16, float(pitch + LIFT), 0.8f);
    }
    c.bass(1152, 1160, BassStyle::SUSTAIN, 0.8f);
    c.note(Instrument::LEAD, 1152, 6, 81 + LIFT, 0.8f);
    c.note(Instrument::BELL, 1152, 8, 81 + LIFT, 0.6f);
    c.note(Instrument::BELL, 1152, 8, 69 + LIFT, 0.5f);
}

// One corner of an automation curve. Points are listed by rising tick, which interpolate() relies
// on.
struct Breakpoint {
    double tick;
    float value;
};

// Finds the first point later than `tick` and blends from the one before it, so a.tick <= tick <
// b.tick and the divisor is positive. Pad openness at tick 192 lies halfway between 0.45 and 0.7,
// giving 0.575. The curve needs at least one point, since front() and back() are undefined on an
// empty vector.
float interpolate(const std::vector<Breakpoint>& curve, double tick) {
    if (tick <= curve.front().tick) {
        return curve.front().value;
    }
    for (size_t i = 1; i < curve.size(); ++i) {
        if (tick < curve[i].tick) {
            const Breakpoint& a = curve[i - 1];
            const Breakpoint& b = curve[i];
            return a.value + float((tick - a.tick) / (b.tick - a.tick)) * (b.value - a.value);
        }
    }
    // Past the last point the value holds, so a position beyond the end of the piece still gets a
    // filter setting.
    return curve.back().value;
}

} // namespace

std::vector<NoteEvent> buildScore() {
    Composer c;
    writeIntro(c);
    writeBuild(c);
    writeDrop(c);
    writeVariation(c);
    writePeak(c);
    writeBreakdown(c);
    writeClimax(c);
    writeOutro(c);
    writeEnding(c);
    return c.finish();
}

Automation automationAt(double tick) {
    // Filter openness: dark intro, sweeps up through the build, wide open from
    // the drop, shut for the breakdown and opened again, closing at the end.
    static const std::vector<Breakpoint> pad = {
        {0, 0.05f},   {8, 0.1f},    {128, 0.45f}, {256, 0.7f},  {512, 0.8f},
        {704, 0.25f}, {768, 0.85f}, {1024, 0.8f}, {1152, 0.4f}, {1184, 0.3f}};
    // Peaks at 248 and falls back by 256, so the sweep crests in the last bar of the build: 0.8,
    // then 0.7 at tick 252, then 0.6 on the drop.
    static const std::vector<Breakpoint> arp = {
        {0, 0.15f},  {64, 0.2f},  {128, 0.35f}, {248, 0.8f},  {256, 0.6f}, {512, 0.7f},
        {704, 0.3f}, {736, 0.3f}, {768, 0.75f}, {1024, 0.6f}, {1152, 0.2f}};
    static const std::vector<Breakpoint> bassCurve = {{0, 0.1f},    {128, 0.15f}, {248, 0.55f},
                                                      {256, 0.45f}, {512, 0.55f}, {704, 0.2f},
                                                      {768, 0.55f}, {1024, 0.5f}, {1152, 0.3f}};
    // Sinks to 0.15 by tick 192, where the lead first plays, then climbs to 0.7 at the drop.
    static const std::vector<Breakpoint> lead = {
        {0, 0.6f}, {192, 0.15f}, {256, 0.7f}, {1184, 0.7f}};
    // The values fill Automation by position, so this order must match its fields: pad, arp, bass,
    // lead.
    return {interpolate(pad, tick), interpolate(arp, tick), interpolate(bassCurve, tick),
            interpolate(lead, tick)};
}

} // namespace music
