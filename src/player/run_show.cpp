// A run of the show in the player: the player's start, the show's start-up,
// the host running the frames, and the show's single exit path.
#include "player/player.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <unistd.h>

namespace {

int finishedStatus = 0;

} // namespace

std::string playerFilesProblem(const PlayerSettings& settings) {
    const std::string& log = settings.frameTimesFile;
    if (!log.empty()) {
        std::FILE* file = std::fopen(log.c_str(), "a");
        if (file == nullptr) {
            return "cannot create " + log + ": " + std::strerror(errno);
        }
        std::fclose(file);
    }
    // A file made and taken away again: the folder's permissions don't tell
    // root, nor a read-only file system.
    std::error_code error;
    const std::string& dir = settings.pictureDir;
    int reason = std::filesystem::is_directory(dir, error) ? 0 : error ? error.value() : ENOTDIR;
    if (reason == 0) {
        std::string probe = dir + "/.vyx-XXXXXX";
        const int fd = mkstemp(probe.data());
        if (fd < 0) {
            reason = errno;
        } else {
            close(fd);
            unlink(probe.c_str());
        }
    }
    return reason == 0 ? ""
                       : "cannot save screenshots in " + dir + ": " + std::strerror(reason);
}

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
