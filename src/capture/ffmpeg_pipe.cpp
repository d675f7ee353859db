// The child gets the video pipe as its standard input and the audio pipe as
// descriptor 3, which it opens as /dev/fd/3; every other descriptor of ours is
// close-on-exec, so ffmpeg sees end-of-file on both once we close our ends.
// Our ends are non-blocking, so that a write can wait for room with a deadline.
#include "capture/ffmpeg_pipe.h"

#include "platform/platform.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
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
constexpr int FINISH_POLL_MS = 100;
constexpr size_t MIN_PIPE_BYTES = 65536; // what a pipe has without asking
// ffmpeg 7 holds its sound input back until the video encoder has given its
// first packet, and x264 first takes in a frame for each of its threads and
// its lookahead (half a second on 15 cores): the sound pipe must hold the
// sound of those frames, or we would wait for room in it while ffmpeg waits
// for frames.
constexpr int SOUND_AHEAD_SECONDS = 4;
static_assert(platform::AUDIO_SAMPLE_BYTES == 2, "ffmpeg is told the sound is s16le");

void closeFd(int& fd) {
    if (fd >= 0) {
        ::close(fd);
        fd = -1;
    }
}

// A pipe whose both ends are close-on-exec and above HIGH_FD, the write end
// non-blocking; 0, or the errno of the failure with nothing left open.
int makePipe(int& readEnd, int& writeEnd) {
    int ends[2];
    if (pipe2(ends, O_CLOEXEC) != 0) {
        return errno;
    }
    readEnd = fcntl(ends[0], F_DUPFD_CLOEXEC, HIGH_FD);
    writeEnd = readEnd < 0 ? -1 : fcntl(ends[1], F_DUPFD_CLOEXEC, HIGH_FD);
    int failure = writeEnd < 0 ? errno : 0;
    if (failure == 0 && fcntl(writeEnd, F_SETFL, O_NONBLOCK) != 0) {
        failure = errno;
    }
    ::close(ends[0]);
    ::close(ends[1]);
    if (failure != 0) {
        closeFd(readEnd);
        closeFd(writeEnd);
    }
    return failure;
}

bool sameTime(const timespec& a, const timespec& b) {
    return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}

// Asks for `bytes` of room in a pipe, or the most below it that the system allows.
void growPipe(int fd, size_t bytes) {
    for (size_t room = bytes; room > MIN_PIPE_BYTES && fcntl(fd, F_SETPIPE_SZ, int(room)) < 0;
         room /= 2) {
    }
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
                       const VideoEncoding& encoding, const std::string& chaptersPath,
                       std::string& error) {
    path_ = path;
    failure_.clear();
    stalled_ = false;
    if (!programInPath("ffmpeg")) {
        error = FFMPEG_MISSING;
        return false;
    }
    int videoRead = -1, audioRead = -1;
    int failure = makePipe(videoRead, videoFd_);
    if (failure == 0) {
        failure = makePipe(audioRead, audioFd_);
    }
    if (failure != 0) {
        closeFd(videoRead);
        closeFd(videoFd_);
        error = std::string("cannot make the pipes to ffmpeg: ") + std::strerror(failure);
        return false;
    }
    // Room for a whole frame, so that ffmpeg takes it in a few reads instead of
    // dozens of 64 KiB ones; the system may allow less, which only costs speed.
    growPipe(videoFd_, size_t(width) * size_t(height) * 3);
    growPipe(audioFd_, size_t(SOUND_AHEAD_SECONDS) * platform::AUDIO_BYTES_PER_SECOND);
    const std::string size = std::to_string(width) + "x" + std::to_string(height);
    const std::string rate = std::to_string(fps);
    const std::string audioInput = "/dev/fd/" + std::to_string(CHILD_AUDIO_FD);
    const std::string audioRate = std::to_string(platform::AUDIO_RATE);
    const std::string audioChannels = std::to_string(platform::AUDIO_CHANNELS);
    // clang-format off
    std::vector<std::string> args = {
        "ffmpeg", "-hide_banner", "-loglevel", "error", "-nostdin", "-y",
        // Both inputs are raw with every parameter given: nothing to probe, and
        // probing would wait for seconds of sound we can only give frame by frame
        // (ffmpeg 7 reads two packets of it, more than two frames give, before it
        // reads the second frame, unless it is told not to look at all).
        "-probesize", "32", "-analyzeduration", "0",
        "-f", "rawvideo", "-pix_fmt", "rgb24", "-s", size, "-framerate", rate, "-i", "pipe:0",
        "-probesize", "32", "-analyzeduration", "0", "-nofind_stream_info",
        "-f", "s16le", "-ar", audioRate, "-ac", audioChannels, "-thread_queue_size", "256",
        "-i", audioInput};
    // The chapters, a third input whose metadata and chapters the file takes.
    if (!chaptersPath.empty()) {
        args.insert(args.end(), {"-f", "ffmetadata", "-i", chaptersPath,
                                 "-map_metadata", "2", "-map_chapters", "2"});
    }
    args.insert(args.end(), {
        "-map", "0:v", "-map", "1:a",
        "-c:v", "libx264", "-preset", encoding.preset, "-crf", std::to_string(encoding.crf),
        "-pix_fmt", "yuv420p",
        "-c:a", "aac", "-b:a", "192k", "-movflags", "+faststart",
        // The file has a temporary name until it is complete: the format can't come from it.
        "-f", "mp4", path});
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
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    // We ignore SIGPIPE to see broken pipes as errors, and block the stop
    // signals to take them on a thread of our own; ffmpeg gets the defaults back.
    sigset_t defaults, none;
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGPIPE);
    sigemptyset(&none);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    posix_spawnattr_setsigmask(&attributes, &none);
    // A group of its own: Ctrl+C at the terminal is for us, who stop at a frame
    // boundary and then close ffmpeg's input, not for ffmpeg to act on midway.
    posix_spawnattr_setpgroup(&attributes, 0);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK |
                                              POSIX_SPAWN_SETPGROUP);
    pid_t child = -1;
    const int result = posix_spawnp(&child, "ffmpeg", &actions, &attributes, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    closeFd(videoRead);
    closeFd(audioRead);
    if (result != 0) {
        closeFd(videoFd_);
        closeFd(audioFd_);
        error = std::string("cannot start ffmpeg: ") + std::strerror(result);
        return false;
    }
    child_ = child;
    return true;
}

bool FfmpegPipe::writeFrame(const uint8_t* pixels, size_t pixelBytes, const uint8_t* sound,
                            size_t soundBytes) {
    struct Stream {
        int fd;
        const uint8_t* bytes;
        size_t left;
    } streams[] = {{videoFd_, pixels, pixelBytes}, {audioFd_, sound, soundBytes}};
    for (;;) {
        // Each pipe takes what it has room for; only when both are full do we wait.
        pollfd waiting[2];
        nfds_t count = 0;
        for (Stream& stream : streams) {
            while (failure_.empty() && stream.left > 0) {
                const ssize_t written = ::write(stream.fd, stream.bytes, stream.left);
                if (written > 0) {
                    stream.bytes += written;
                    stream.left -= size_t(written);
                } else if (written < 0 && errno == EAGAIN) {
                    waiting[count++] = {stream.fd, POLLOUT, 0};
                    break;
                } else if (written < 0 && errno != EINTR) {
                    // EPIPE: ffmpeg has gone; its own message is on standard error.
                    failure_ =
                        std::string("ffmpeg stopped taking data (") + std::strerror(errno) + ")";
                }
            }
        }
        if (!failure_.empty() || count == 0) {
            return failure_.empty();
        }
        const int ready = poll(waiting, count, FFMPEG_STALL_SECONDS * 1000);
        if (ready == 0) {
            stalled_ = true;
            failure_ = "ffmpeg stalled: it took no data for " +
                       std::to_string(FFMPEG_STALL_SECONDS) + " s";
        } else if (ready < 0 && errno != EINTR) {
            failure_ = std::string("cannot wait for ffmpeg: ") + std::strerror(errno);
        }
    }
}

bool FfmpegPipe::waitWhileWriting(int& status) {
    const pid_t child = child_;
    struct stat last = {};
    stat(path_.c_str(), &last);
    int quietMs = 0;
    for (;;) {
        const pid_t ended = waitpid(child, &status, WNOHANG);
        if (ended == child || (ended < 0 && errno != EINTR)) {
            return true;
        }
        struct stat now = {};
        if (stat(path_.c_str(), &now) == 0 &&
            (now.st_size != last.st_size || !sameTime(now.st_mtim, last.st_mtim))) {
            last = now;
            quietMs = 0;
        } else if (quietMs >= FFMPEG_STALL_SECONDS * 1000) {
            return false;
        }
        poll(nullptr, 0, FINISH_POLL_MS);
        quietMs += FINISH_POLL_MS;
    }
}

bool FfmpegPipe::finish(std::string& error) {
    if (child_ < 0) {
        return true;
    }
    closeFd(videoFd_);
    closeFd(audioFd_);
    int status = 0;
    if (!stalled_ && !waitWhileWriting(status)) {
        stalled_ = true;
        failure_ = "ffmpeg stalled: it wrote nothing for " + std::to_string(FFMPEG_STALL_SECONDS) +
                   " s after its input ended";
    }
    if (stalled_) {
        kill();
        error = failure_;
        return false;
    }
    child_ = -1;
    if (WIFEXITED(status) && WEXITSTATUS(status) == 0 && failure_.empty()) {
        return true;
    }
    error = failure_.empty() ? "" : failure_ + "; ";
    if (WIFEXITED(status)) {
        error += "ffmpeg ended with exit status " + std::to_string(WEXITSTATUS(status));
    } else {
        error += "ffmpeg was ended by signal " + std::to_string(WTERMSIG(status));
    }
    return false;
}

void FfmpegPipe::kill() {
    const pid_t child = child_.exchange(-1);
    if (child > 0) {
        ::kill(child, SIGKILL);
        while (waitpid(child, nullptr, 0) < 0 && errno == EINTR) {
        }
    }
}
