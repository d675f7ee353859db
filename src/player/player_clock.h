// The player's clock, private to the player: the moment on show follows the
// music once it plays, as a video player's clock follows its sound. The
// frames' own clock runs on the host's milliseconds, which go on while the
// process is stopped (Ctrl+Z) or the sound device stalls, where the music
// doesn't; the moment is the frames' clock moved by how far the music stood
// from it when last heard, so that it keeps to the music while the music
// plays and goes on from there once the music is over. It never runs back
// but for a seek: the music starts where the frame grid starts it, which the
// frames of a live run may have passed a frame or two before. Pure arithmetic.
#pragma once

#include <optional>

class PlayerClock {
public:
    // The moment, in seconds of show time, for the frames' clock at
    // `framesSeconds` and the music at `musicSeconds` while it plays (none
    // before the music starts and once it is over).
    double read(double framesSeconds, std::optional<double> musicSeconds);
    // After a seek, which puts the frames' clock on the moment it lands on.
    void restart() { *this = PlayerClock(); }

private:
    double offsetSeconds_ = 0.0; // the music's place less the frames' clock, when last heard
    double latestSeconds_ = 0.0; // the latest moment read
};
