// The watching thread is detached: it waits in sigwait for the rest of the
// process's life and never touches anything but the action it was given.
#include "capture/stop_signals.h"

#include <atomic>
#include <csignal>
#include <cstdio>
#include <mutex>
#include <pthread.h>
#include <thread>
#include <unistd.h>

namespace stop_signals {

namespace {

std::atomic<int> firstSignal{0};
std::mutex actionMutex;
std::function<void()> secondAction;

sigset_t stopSet() {
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGINT);
    sigaddset(&set, SIGTERM);
    return set;
}

[[noreturn]] void waitForSignals(sigset_t set) {
    for (;;) {
        int signal = 0;
        if (sigwait(&set, &signal) != 0) {
            continue;
        }
        int none = 0;
        if (firstSignal.compare_exchange_strong(none, signal)) {
            continue; // the capture says where it stopped once it has
        }
        std::lock_guard<std::mutex> lock(actionMutex);
        if (secondAction) {
            secondAction();
        }
        std::fprintf(stderr,
                     "\nvyx-capture: a second stop signal (%s): ended at once, no files kept\n",
                     name(signal));
        std::fflush(stderr);
        _exit(128 + signal);
    }
}

} // namespace

void watch() {
    const sigset_t set = stopSet();
    pthread_sigmask(SIG_BLOCK, &set, nullptr);
    std::thread(waitForSignals, set).detach();
}

int received() {
    return firstSignal;
}

void onSecond(std::function<void()> action) {
    std::lock_guard<std::mutex> lock(actionMutex);
    secondAction = std::move(action);
}

const char* name(int signal) {
    return signal == SIGINT ? "SIGINT" : signal == SIGTERM ? "SIGTERM" : "a signal";
}

} // namespace stop_signals
