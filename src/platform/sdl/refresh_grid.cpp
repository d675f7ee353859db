// A display that waits never presents two frames within 0.8 of a refresh;
// a GL that doesn't wait presents many so, so a tenth of a second's worth of
// such frames among the first second's says which it is.
#include "platform/sdl/refresh_grid.h"

namespace {

constexpr int PACING_WINDOW = 60;
constexpr int EARLY_FRAMES_WITHOUT_WAITS = PACING_WINDOW / 10;
constexpr double EARLY_SHARE_OF_REFRESH = 0.8;

} // namespace

void RefreshGrid::presentedFreely(double ms) {
    if (holds_) {
        return;
    }
    if (lastMs_ >= 0.0 && ms - lastMs_ < EARLY_SHARE_OF_REFRESH * refreshMs_) {
        ++early_;
    }
    lastMs_ = ms;
    if (++frames_ == PACING_WINDOW) {
        holds_ = early_ > EARLY_FRAMES_WITHOUT_WAITS;
        frames_ = early_ = 0;
        originMs_ = ms;
        placed_ = 0;
    }
}

double RefreshGrid::placeFor(double readyMs) {
    const double place = originMs_ + double(placed_ + 1) * refreshMs_;
    if (readyMs > place) {
        originMs_ = readyMs;
        placed_ = 0;
        return readyMs;
    }
    ++placed_;
    return place;
}
