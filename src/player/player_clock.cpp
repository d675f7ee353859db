#include "player/player_clock.h"

#include <algorithm>

double PlayerClock::read(double framesSeconds, std::optional<double> musicSeconds) {
    if (musicSeconds) {
        offsetSeconds_ = *musicSeconds - framesSeconds;
    }
    latestSeconds_ = std::max(latestSeconds_, framesSeconds + offsetSeconds_);
    return latestSeconds_;
}
