#include "player/player_clock.h"

double PlayerClock::read(double framesSeconds, std::optional<double> musicSeconds) {
    if (musicSeconds) {
        offsetSeconds_ = *musicSeconds - framesSeconds;
    }
    return framesSeconds + offsetSeconds_;
}
