// The desktop hosts' steady clock for measuring frames: the system's
// monotonic clock, whatever clock the show runs on.
#include "platform/platform.h"

#include <ctime>

namespace platform {

double preciseMs() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return double(now.tv_sec) * 1000.0 + double(now.tv_nsec) / 1e6;
}

} // namespace platform
