// The player's clock on scripted readings: each step gives the frames' clock
// and, while the music plays, where the music stands; the moment expected is
// worked out by hand from the rule: the frames' clock while the music leads
// it by at most 2/60 + 1024/44100 = 56.55 ms and trails it by at most 1/60 =
// 16.67 ms; otherwise the music's place, the frames' clock moved by as much
// from then on; never back but for a seek.
#include "player/player_clock.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace {

struct Reading {
    double frames;
    std::optional<double> music;
    double moment;
    const char* what;
};

void expectReadings(PlayerClock& clock, const std::vector<Reading>& readings) {
    for (const Reading& reading : readings) {
        EXPECT_NEAR(clock.read(reading.frames, reading.music), reading.moment, 1e-9)
            << reading.what;
    }
}

TEST(PlayerClock, IsTheFramesClockWhileTheMusicKeepsUp) {
    PlayerClock clock;
    expectReadings(clock, {
        {0.5, std::nullopt, 0.5, "before the music"},
        {2.0, 2.03, 2.0, "the music 30 ms ahead: the frame on show"},
        {2.5, 2.5565, 2.5, "56.5 ms ahead, still"},
        {3.0, 2.984, 3.0, "16 ms behind, still"},
    });
}

TEST(PlayerClock, GoesToTheMusicWhenItPartsFromTheFramesAndOnFromItOnceItIsOver) {
    PlayerClock clock;
    expectReadings(clock, {
        {2.0, 2.03, 2.0, "in step"},
        // Stopped for 5 s (Ctrl+Z): the frames' clock jumped, the music didn't.
        {7.05, 2.05, 2.05, "after a stop, the music's place"},
        {7.1, 2.11, 2.1, "and on with the frames, 5 s behind them, the music 10 ms ahead"},
        // A device that took 60 ms more than a steady run would.
        {7.2, 2.26, 2.26, "the music 60 ms ahead: its place"},
        {7.25, 2.3, 2.31, "the frames' clock moved by as much"},
        {15.0, 10.07, 10.06, "the music's last buffer"},
        {15.5, std::nullopt, 10.56, "the fade-out, from the music's end"},
    });
}

TEST(PlayerClock, NeverRunsBackButForASeek) {
    PlayerClock clock;
    expectReadings(clock, {
        {5.0, std::nullopt, 5.0, "the frames at 5 s"},
        {5.1, 4.9, 5.0, "the music 200 ms behind: held until it has caught up"},
        {5.2, 5.15, 5.15, "caught up, the frames' clock 50 ms ahead of it"},
    });
    clock.restart();
    expectReadings(clock, {
        {0.25, std::nullopt, 0.25, "a seek back: from where it landed"},
    });
}

} // namespace
