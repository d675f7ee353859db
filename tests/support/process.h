// Running the real vyx binary: a child process with its own working folder
// and environment, its output captured, and a private Xvfb server to show on.
#pragma once

#include <sys/types.h>

#include <map>
#include <string>
#include <vector>

namespace support {

struct ProcessResult {
    bool exited = false; // ended by itself (not killed, not timed out)
    int status = -1;     // exit status when it exited
    bool timedOut = false;
    std::string out; // standard output
    std::string err; // standard error
};

class ChildProcess {
public:
    // Starts `argv` in `workingDir` with `env` added to this process's
    // environment and the variables named in `unset` taken out of it.
    ChildProcess(const std::vector<std::string>& argv, const std::string& workingDir,
                 const std::map<std::string, std::string>& env = {},
                 const std::vector<std::string>& unset = {});
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    void signal(int number);
    // Waits at most `seconds`; a child still running then is killed. The
    // result holds all the child printed, what output() read before too.
    ProcessResult wait(double seconds);
    // What the child has printed so far on standard output, and on standard error.
    const std::string& output();
    const std::string& errors();
    pid_t pid() const { return pid_; }

private:
    pid_t pid_ = -1;
    int outFd_ = -1;
    int errFd_ = -1;
    bool done_ = false;
    std::string out_;
    std::string err_;
};

// Runs to the end (or `seconds`) and returns what the child printed.
ProcessResult runProcess(const std::vector<std::string>& argv, const std::string& workingDir,
                         const std::map<std::string, std::string>& env = {}, double seconds = 120.0,
                         const std::vector<std::string>& unset = {});

// A private X server (24 bits, GLX through Mesa) on a free display, its
// screen 1024x768 unless asked otherwise.
class Xvfb {
public:
    explicit Xvfb(int width = 1024, int height = 768);
    ~Xvfb();
    Xvfb(const Xvfb&) = delete;
    Xvfb& operator=(const Xvfb&) = delete;
    const std::string& display() const { return display_; }

private:
    pid_t pid_ = -1;
    std::string display_;
};

// The environment that runs vyx on `display` with SDL's disk audio driver
// writing what the device plays to `audioFile`, one buffer each `delayMs`.
std::map<std::string, std::string> showEnvironment(const std::string& display,
                                                   const std::string& audioFile, int delayMs = 5);

// Additions to a vyx environment that preload the call log: the audio format
// the show asks SDL_OpenAudio for, and each SDL_Quit and ov_clear, one a line
// in `logFile`.
std::map<std::string, std::string> callLogEnvironment(const std::string& logFile);

// The call log of a run that opened the audio device, then took the exit path:
// 44100 Hz, signed 16-bit little-endian (0x8010), stereo, 1024 frames, the
// decoder as user data, no obtained format asked for; SDL shut down before
// that decoder is released; and SDL_Quit once more at process exit.
extern const char* const CALL_LOG_OF_A_RUN;

// Standard error without the disk driver's own notice, in the words of SDL 1.2
// or of SDL 2 under sdl12-compat.
std::string withoutDiskNotice(const std::string& err);

// Whether the SDL 1.2 that the show will load (libSDL-1.2.so.0 as the dynamic
// loader finds it) is sdl12-compat, SDL 1.2's API over SDL 2, which tells
// itself apart by reporting version 1.2.50 or later.
bool sdlOverSdl2();

// The error SDL_Init gives the show where no X display answers, as the SDL
// that the show will load words it.
std::string sdlNoDisplayError();

// The error that the SDL the show will load gives for a file it cannot open
// for writing at `path`, in its own words (SDL 2.32 adds the system's reason),
// as its disk audio driver reports it.
std::string sdlCannotOpenError(const std::string& path);

} // namespace support
