// The player's clock, private to the player: the moment on show keeps to
// the music once it plays, as a video player's clock keeps to its sound.
// The frames' own clock runs on the host's milliseconds, which go on while
// the process is stopped (Ctrl+Z) or the sound device stalls, where the
// music doesn't. So the moment is the frames' clock, moved to where the
// music stands whenever the two part by more than a steady run ever parts
// them, and kept there once the music is over. On a steady run the music the
// device has taken leads the frame on show by that frame's own time and a
// device buffer at most; the moment is then the frame on show itself, the
// frame a screenshot shows. It never runs back but for a seek. Pure arithmetic.
#pragma once

#include "platform/platform.h"

#include <optional>

class PlayerClock {
public:
    // How far the music may lead the frames' clock, and trail it, before the
    // moment is moved to the music: a frame and a device buffer with a frame
    // to spare, and a frame.
    static constexpr double MUSIC_LEADS_AT_MOST =
        2.0 / platform::GRID_FRAMES_PER_SECOND + platform::AUDIO_BUFFER_MS / 1000.0;
    static constexpr double MUSIC_TRAILS_AT_MOST = 1.0 / platform::GRID_FRAMES_PER_SECOND;

    // The moment, in seconds of show time, for the frames' clock at
    // `framesSeconds` and the music at `musicSeconds` while it plays (none
    // before the music starts and once it is over).
    double read(double framesSeconds, std::optional<double> musicSeconds);
    // After a seek, which puts the frames' clock on the moment it lands on.
    void restart() { *this = PlayerClock(); }

private:
    double offsetSeconds_ = 0.0; // the moment less the frames' clock
    double latestSeconds_ = 0.0; // the latest moment read
};
