// The player's clock on scripted readings: each step gives the frames' clock
// and, while the music plays, where the music stands; the moment expected is
// worked out by hand from the rule: the frames' clock moved by how far the
// music stood from it when last heard, never back but for a seek.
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
        EXPECT_DOUBLE_EQ(clock.read(reading.frames, reading.music), reading.moment)
            << reading.what;
    }
}

TEST(PlayerClock, KeepsToTheMusicWhileItPlaysAndGoesOnFromItOnceItIsOver) {
    PlayerClock clock;
    expectReadings(clock, {
        {0.5, std::nullopt, 0.5, "before the music, the frames' clock"},
        {2.0, 1.98, 1.98, "the music, 20 ms behind the frames"},
        {2.05, 2.03, 2.03, "and again"},
        // Stopped for 5 s (Ctrl+Z): the frames' clock jumped, the music didn't.
        {7.05, 2.05, 2.05, "after a stop, the music's place"},
        {7.1, 2.1, 2.1, "and on with it"},
        {15.0, 10.0, 10.0, "the music's last buffer"},
        // Over: the frames go on, 5 s ahead of where the music was last heard.
        {15.5, std::nullopt, 10.5, "the fade-out, from the music's end"},
        {18.35, std::nullopt, 13.35, "its end"},
    });
}

TEST(PlayerClock, NeverRunsBackButForASeek) {
    PlayerClock clock;
    expectReadings(clock, {
        {1.55, std::nullopt, 1.55, "the frames have passed the music's start"},
        {1.567, 1.517, 1.55, "the music starts behind them: held"},
        {1.583, 1.54, 1.55, "still behind"},
        {1.6, 1.563, 1.563, "the music has caught up"},
    });
    clock.restart();
    expectReadings(clock, {
        {0.25, std::nullopt, 0.25, "a seek back: from where it landed"},
        {0.3, 0.2, 0.25, "the music behind the landing: held again"},
    });
}

} // namespace
