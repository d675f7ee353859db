/*
 * An offset carried between reads turns the frames' clock into the moment; the music rewrites it
 * only when the gap leaves its bounds.
 */
#include "player/player_clock.h"

#include <algorithm>

double PlayerClock::read(double framesSeconds, std::optional<double> musicSeconds) {
    if (musicSeconds) {
        const double lead = *musicSeconds - (framesSeconds + offsetSeconds_);
        if (lead > MUSIC_LEADS_AT_MOST || lead < -MUSIC_TRAILS_AT_MOST) {
            offsetSeconds_ = *musicSeconds - framesSeconds;
        }
    }
    // After a move back the moment stands still until the sum passes the latest one.
    latestSeconds_ = std::max(latestSeconds_, framesSeconds + offsetSeconds_);
    return latestSeconds_;
}
