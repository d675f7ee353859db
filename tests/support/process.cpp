// Child processes with captured output, and private Xvfb servers.
#include "support/process.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstdint>
#include <cstring>
#include <dlfcn.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace support {

namespace {

// Reads whatever is there without blocking; false at end of file.
bool drain(int fd, std::string& into) {
    // The descriptor must be non-blocking: the loop reads until read() reports that nothing is
    // left, and would otherwise hang there while the child lives.
    char buffer[4096];
    for (;;) {
        const ssize_t n = read(fd, buffer, sizeof buffer);
        if (n > 0) {
            into.append(buffer, size_t(n));
        } else if (n == 0) {
            return false;
        } else {
            // EAGAIN means the pipe is empty but still open. An error other than these two is
            // treated like end of file.
            return errno == EAGAIN || errno == EINTR;
        }
    }
}

void setNonBlocking(int fd) {
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
}

} // namespace

ChildProcess::ChildProcess(const std::vector<std::string>& argv, const std::string& workingDir,
                           const std::map<std::string, std::string>& env,
                           const std::vector<std::string>& unset) {
    int out[2], err[2];
    if (pipe(out) != 0 || pipe(err) != 0) {
        std::abort();
    }
    pid_ = fork();
    if (pid_ == 0) {
        dup2(out[1], 1);
        dup2(err[1], 2);
        close(out[0]);
        close(err[0]);
        // The duplicates at 1 and 2 keep the pipes open; the first descriptors are closed so that
        // the program does not inherit extra ones.
        close(out[1]);
        close(err[1]);
        if (chdir(workingDir.c_str()) != 0) {
            // _exit leaves out the exit handlers and stdio buffers copied from the test process by
            // fork, which exit would run and flush a second time.
            _exit(126);
        }
        for (const auto& [name, value] : env) {
            setenv(name.c_str(), value.c_str(), 1);
        }
        // Done after the additions, so a name in both `env` and `unset` ends up unset.
        for (const std::string& name : unset) {
            unsetenv(name.c_str());
        }
        std::vector<char*> args;
        for (const std::string& arg : argv) {
            args.push_back(const_cast<char*>(arg.c_str()));
        }
        args.push_back(nullptr);
        // execv does not search PATH, so argv[0] must be a path, and a relative one is resolved
        // from workingDir because chdir came first. It returns only on failure, which the parent
        // sees as status 127.
        execv(args[0], args.data());
        _exit(127);
    }
    // While the parent held a write end itself, its reads would never see end of file.
    close(out[1]);
    close(err[1]);
    outFd_ = out[0];
    errFd_ = err[0];
    setNonBlocking(outFd_);
    setNonBlocking(errFd_);
}

ChildProcess::~ChildProcess() {
    // Once wait() has reaped the child, its pid may be given to another process, so it must be
    // neither killed nor waited for again.
    if (!done_) {
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
    }
    close(outFd_);
    close(errFd_);
}

void ChildProcess::signal(int number) {
    kill(pid_, number);
}

const std::string& ChildProcess::output() {
    // Adds what has arrived since the last call without waiting for more. The returned reference
    // is to the growing member, so a later call changes the text it shows.
    drain(outFd_, out_);
    return out_;
}

const std::string& ChildProcess::errors() {
    drain(errFd_, err_);
    return err_;
}

ProcessResult ChildProcess::wait(double seconds) {
    ProcessResult result;
    // Text that output() and errors() took out of the pipes can't be read from them again, so the
    // result starts with it.
    result.out = out_;
    result.err = err_;
    const auto deadline =
        std::chrono::steady_clock::now() + std::chrono::milliseconds(int64_t(seconds * 1000.0));
    bool outOpen = true, errOpen = true;
    int status = 0;
    for (;;) {
        pollfd fds[2] = {{outFd_, POLLIN, 0}, {errFd_, POLLIN, 0}};
        // The 20 ms limit lets the loop look at the child's state and the deadline even when
        // nothing is printed. Both pipes are emptied in each round, so a child that fills one is
        // not stuck while the other is being read.
        poll(fds, 2, 20);
        if (outOpen) {
            outOpen = drain(outFd_, result.out);
        }
        if (errOpen) {
            errOpen = drain(errFd_, result.err);
        }
        const pid_t ended = waitpid(pid_, &status, WNOHANG);
        if (ended == pid_) {
            // The child may have written between the drains above and its end, so the pipes are
            // read once more. Its exit ends the loop, not end of file, so a process it left behind
            // holding a pipe does not delay the result.
            drain(outFd_, result.out);
            drain(errFd_, result.err);
            break;
        }
        if (std::chrono::steady_clock::now() > deadline) {
            kill(pid_, SIGKILL);
            waitpid(pid_, &status, 0);
            result.timedOut = true;
            break;
        }
    }
    done_ = true;
    // A child ended by a signal has not exited in this sense: exited stays false and status is -1,
    // as after a timeout.
    result.exited = !result.timedOut && WIFEXITED(status);
    result.status = result.exited ? WEXITSTATUS(status) : -1;
    return result;
}

ProcessResult runProcess(const std::vector<std::string>& argv, const std::string& workingDir,
                         const std::map<std::string, std::string>& env, double seconds,
                         const std::vector<std::string>& unset) {
    ChildProcess child(argv, workingDir, env, unset);
    return child.wait(seconds);
}

std::map<std::string, std::string> showEnvironment(const std::string& display,
                                                   const std::string& audioFile, int delayMs) {
    return {{"DISPLAY", display},
            {"SDL_VIDEODRIVER", "x11"},
            {"SDL_AUDIODRIVER", "disk"},
            {"SDL_DISKAUDIOFILE", audioFile},
            {"SDL_DISKAUDIODELAY", std::to_string(delayMs)}};
}

std::map<std::string, std::string> callLogEnvironment(const std::string& logFile) {
    return {{"LD_PRELOAD", VYX_CALL_LOG_LIBRARY}, {"VYX_CALL_LOG", logFile}};
}

const char* const CALL_LOG_OF_A_RUN =
    "SDL_OpenAudio(freq 44100, format 0x8010, channels 2, samples 1024, callback set, "
    "user data set, obtained none)\n"
    "SDL_Quit\n"
    "ov_clear(the audio user data)\n"
    "SDL_Quit\n";

std::string withoutDiskNotice(const std::string& err) {
    // SDL 1.2: "WARNING: You are using the SDL disk writer audio driver!\n
    // Writing to file [F].\n"; SDL 2: "... the SDL disk i/o audio driver!\n" and
    // the file's line, each line with its own "CRITICAL: " in front.
    const size_t notice = err.find("You are using the SDL disk ");
    if (notice == std::string::npos) {
        return err;
    }
    const size_t line = err.rfind('\n', notice);
    // Going back to the start of the line also removes the prefix before the notice: in
    // "a\nWARNING: You are using the SDL disk ...", the line feed is at 1, so the cut starts at 2
    // and "a\n" is kept.
    const size_t at = line == std::string::npos ? 0 : line + 1;
    const size_t end = err.find("].\n", notice);
    // The 3 is the length of "].\n", the end of the line that names the file. When that ending is
    // not there, everything from the notice on is dropped.
    return err.substr(0, at) + (end == std::string::npos ? "" : err.substr(end + 3));
}

bool sdlOverSdl2() {
    struct Version {
        uint8_t major, minor, patch;
    };
    void* sdl = dlopen("libSDL-1.2.so.0", RTLD_NOW | RTLD_LOCAL);
    if (sdl == nullptr) {
        std::abort();
    }
    const auto linkedVersion =
        reinterpret_cast<const Version* (*)()>(dlsym(sdl, "SDL_Linked_Version"));
    // A patch level of 15 gives false and 50 or more gives true; a library without the symbol
    // counts as not being over SDL 2. The version is read before dlclose because the pointer leads
    // into the library's memory.
    const bool overSdl2 = linkedVersion != nullptr && linkedVersion()->patch >= 50;
    dlclose(sdl);
    return overSdl2;
}

std::string sdlCannotOpenError(const std::string& path) {
    void* sdl = dlopen("libSDL-1.2.so.0", RTLD_NOW | RTLD_LOCAL);
    if (sdl == nullptr) {
        std::abort();
    }
    const auto rwFromFile =
        reinterpret_cast<void* (*)(const char*, const char*)>(dlsym(sdl, "SDL_RWFromFile"));
    const auto getError = reinterpret_cast<const char* (*)()>(dlsym(sdl, "SDL_GetError"));
    // The open has to fail for there to be an error to read, so a path that can be opened for
    // writing aborts the process.
    if (rwFromFile == nullptr || getError == nullptr || rwFromFile(path.c_str(), "wb") != nullptr) {
        std::abort();
    }
    // Copied into a string first, since the text belongs to the library and may be gone after
    // dlclose.
    const std::string error = getError();
    dlclose(sdl);
    return error;
}

std::string sdlNoDisplayError() {
    // SDL 2 names the driver the show asks for (SDL_VIDEODRIVER=x11).
    return sdlOverSdl2() ? "x11 not available" : "No available video device";
}

Xvfb::Xvfb(int width, int height) {
    // -displayfd lets the server pick a free display and say which once it is ready.
    int ready[2];
    if (pipe(ready) != 0) {
        std::abort();
    }
    // The server gets the write end by number. That works because a descriptor made by pipe()
    // stays open across exec.
    const std::string fd = std::to_string(ready[1]);
    const std::string screen = std::to_string(width) + "x" + std::to_string(height) + "x24";
    pid_ = fork();
    if (pid_ == 0) {
        close(ready[0]);
        const int devNull = open("/dev/null", O_WRONLY);
        dup2(devNull, 1);
        dup2(devNull, 2);
        execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", screen.c_str(),
               "-nolisten", "tcp", "-noreset", "-br", "+extension", "GLX",
               static_cast<char*>(nullptr));
        _exit(127);
    }
    // With the parent's copy closed, a server that ends before it reports a display gives end of
    // file below, not an endless wait.
    close(ready[1]);
    std::string number;
    char c;
    // Blocks until the server has written its number and a line feed, so the display is ready when
    // the constructor returns: "99\n" becomes ":99".
    while (read(ready[0], &c, 1) == 1 && c != '\n') {
        number += c;
    }
    close(ready[0]);
    if (number.empty()) {
        std::abort();
    }
    display_ = ":" + number;
}

Xvfb::~Xvfb() {
    // SIGTERM, unlike SIGKILL, lets the server shut down in order and remove its lock file and
    // socket; waitpid then reaps it.
    kill(pid_, SIGTERM);
    waitpid(pid_, nullptr, 0);
}

} // namespace support
