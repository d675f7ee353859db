// SIGINT and SIGTERM for vyx-capture: the first asks the capture to stop at
// the next frame boundary with every output complete; a second ends the
// process at once. The signals are taken by a thread of their own (sigwait),
// so the stop needs no async-signal-safe code and no write is ever interrupted.
#pragma once

#include <functional>

namespace stop_signals {

// Blocks both signals in the calling thread, and with it in every thread
// started later (Mesa's among them), and starts the thread that waits for
// them. Call first thing in main, before any other thread exists.
void watch();
// The first signal received; 0 while none has come.
int received();
// What a second signal does before the process exits with 128 + its number,
// on the watching thread; empty for nothing. Clear it before what it uses goes.
void onSecond(std::function<void()> action);
// The name of a stop signal as people know it ("SIGINT").
const char* name(int signal);

} // namespace stop_signals
