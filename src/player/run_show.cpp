// A run of the show in the player: the player's start, the show's start-up,
// the host running the frames, and the show's single exit path.
#include "player/player.h"

namespace {

int finishedStatus = 0;

} // namespace

int runShow(const ShowStart& start) {
    // The sound's level is set before the device can play a buffer.
    startPlayer(start.player);
    if (!startShow(start.screen, start.startSeconds)) {
        return endShow();
    }
    // In the browser this returns at once, and the page runs the frames and
    // the exit path; the status returned then is start-up's.
    finishedStatus = 0;
    platform::runFrames(runFrame, [] { finishedStatus = endShow(); });
    return finishedStatus;
}
