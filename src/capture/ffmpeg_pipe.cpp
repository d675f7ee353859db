// The child gets the video pipe as its standard input and the audio pipe as
// descriptor 3, which it opens as /dev/fd/3; every other descriptor of ours is
// close-on-exec, so ffmpeg sees end-of-file on both once we close our ends.
#include "capture/ffmpeg_pipe.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

constexpr int CHILD_AUDIO_FD = 3;
// Above the descriptors the child's dup2 targets, so a dup2 never maps one onto itself.
constexpr int HIGH_FD = 10;

void closeFd(int& fd) {
    if (fd >= 0) {
        ::close(fd);
        fd = -1;
    }
}

// A pipe whose both ends are close-on-exec and above HIGH_FD.
bool makePipe(int& readEnd, int& writeEnd) {
    int ends[2];
    if (pipe2(ends, O_CLOEXEC) != 0) {
        return false;
    }
    readEnd = fcntl(ends[0], F_DUPFD_CLOEXEC, HIGH_FD);
    writeEnd = fcntl(ends[1], F_DUPFD_CLOEXEC, HIGH_FD);
    ::close(ends[0]);
    ::close(ends[1]);
    return readEnd >= 0 && writeEnd >= 0;
}

} // namespace

const char* const FFMPEG_MISSING =
    "--mp4 needs the ffmpeg program, and there is none in PATH (Debian: apt-get install ffmpeg)";

bool programInPath(const std::string& program) {
    const char* path = std::getenv("PATH");
    if (path == nullptr) {
        return false;
    }
    const std::string folders = path;
    size_t start = 0;
    for (;;) {
        const size_t colon = folders.find(':', start);
        std::string folder =
            folders.substr(start, colon == std::string::npos ? colon : colon - start);
        const std::string candidate = (folder.empty() ? "." : folder) + "/" + program;
        struct stat info;
        if (stat(candidate.c_str(), &info) == 0 && S_ISREG(info.st_mode) &&
            access(candidate.c_str(), X_OK) == 0) {
            return true;
        }
        if (colon == std::string::npos) {
            return false;
        }
        start = colon + 1;
    }
}

FfmpegPipe::~FfmpegPipe() {
    std::string ignored;
    finish(ignored);
}

bool FfmpegPipe::start(const std::string& path, int width, int height, int fps,
                       std::string& error) {
    path_ = path;
    if (!programInPath("ffmpeg")) {
        error = FFMPEG_MISSING;
        return false;
    }
    int videoRead = -1, audioRead = -1;
    if (!makePipe(videoRead, videoFd_) || !makePipe(audioRead, audioFd_)) {
        error = std::string("cannot make the pipes to ffmpeg: ") + std::strerror(errno);
        closeFd(videoRead);
        closeFd(audioRead);
        return false;
    }
    const std::string size = std::to_string(width) + "x" + std::to_string(height);
    const std::string rate = std::to_string(fps);
    const std::string audioInput = "/dev/fd/" + std::to_string(CHILD_AUDIO_FD);
    // clang-format off
    std::vector<std::string> args = {
        "ffmpeg", "-hide_banner", "-loglevel", "error", "-nostdin", "-y",
        // Both inputs are raw with every parameter given: nothing to probe, and
        // probing would wait for seconds of sound we can only give frame by frame.
        "-probesize", "32", "-analyzeduration", "0",
        "-f", "rawvideo", "-pix_fmt", "rgb24", "-s", size, "-framerate", rate, "-i", "pipe:0",
        "-probesize", "32", "-analyzeduration", "0",
        "-f", "s16le", "-ar", "44100", "-ac", "2", "-thread_queue_size", "256", "-i", audioInput,
        "-map", "0:v", "-map", "1:a",
        "-c:v", "libx264", "-preset", "veryfast", "-crf", "18", "-pix_fmt", "yuv420p",
        "-c:a", "aac", "-b:a", "192k", "-movflags", "+faststart", path};
    // clang-format on
    std::vector<char*> argv;
    for (std::string& arg : args) {
        argv.push_back(arg.data());
    }
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, videoRead, STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&actions, audioRead, CHILD_AUDIO_FD);
    // The show's own files (the music, the GL driver's devices) are not ffmpeg's.
    posix_spawn_file_actions_addclosefrom_np(&actions, CHILD_AUDIO_FD + 1);
    // We ignore SIGPIPE to see broken pipes as errors; ffmpeg gets the default back.
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t defaults;
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGPIPE);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF);
    const int result = posix_spawnp(&child_, "ffmpeg", &actions, &attributes, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    closeFd(videoRead);
    closeFd(audioRead);
    if (result != 0) {
        child_ = -1;
        closeFd(videoFd_);
        closeFd(audioFd_);
        error = std::string("cannot start ffmpeg: ") + std::strerror(result);
        return false;
    }
    return true;
}

bool FfmpegPipe::writeAll(int fd, const uint8_t* bytes, size_t size) {
    while (!failed_ && size > 0) {
        const ssize_t written = ::write(fd, bytes, size);
        if (written < 0 && errno == EINTR) {
            continue;
        }
        if (written <= 0) {
            failed_ = true; // EPIPE: ffmpeg has gone; its own message is on standard error
            break;
        }
        bytes += written;
        size -= size_t(written);
    }
    return !failed_;
}

bool FfmpegPipe::writeVideo(const uint8_t* pixels, size_t size) {
    return writeAll(videoFd_, pixels, size);
}

bool FfmpegPipe::writeAudio(const uint8_t* bytes, size_t size) {
    return writeAll(audioFd_, bytes, size);
}

bool FfmpegPipe::finish(std::string& error) {
    if (child_ < 0) {
        return true;
    }
    closeFd(videoFd_);
    closeFd(audioFd_);
    int status = 0;
    while (waitpid(child_, &status, 0) < 0 && errno == EINTR) {
    }
    child_ = -1;
    if (WIFEXITED(status) && WEXITSTATUS(status) == 0 && !failed_) {
        return true;
    }
    if (WIFEXITED(status)) {
        error = "ffmpeg could not write " + path_ + " (exit status " +
                std::to_string(WEXITSTATUS(status)) + ")";
    } else {
        error = "ffmpeg could not write " + path_ + " (ended by signal " +
                std::to_string(WTERMSIG(status)) + ")";
    }
    return false;
}
