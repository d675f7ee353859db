// The scale moves a window of frames at a time, by the window's medians, so
// that a stall or two moves nothing. Down it goes at once to what should fit,
// up only after several windows in a row in which a larger scale would fit,
// and by small steps: a picture that sharpens slowly is hardly seen, one that
// pumps is. The whole picture is the exception: it has no stretch to pay, so
// it is taken as soon as it would fit. Settled there, a window of presents
// whose median interval runs a tenth past the budget sets it deciding again:
// a display that waits shows a frame that missed its refresh one refresh
// later, a held frame that ran late as late as it ran.
#include "player/render_scale.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr size_t WINDOW_FRAMES = 30;
// The share of the budget the work aims at, and the bound that moves it down.
constexpr double AIM = 0.8;
constexpr double TOO_LONG = 0.95;
constexpr int ROOMY_WINDOWS_TO_GROW = 3;
constexpr double PRESENTS_LATE = 1.1;
// Scales are steps of this, so that noise can't nudge them.
constexpr double STEP = 0.05;
constexpr double LARGEST_STEP_UP = 0.1;
// The share of a whole picture's drawing that doesn't shrink with its
// pixels: measured on this show without a GPU, about 0.3 at any size. With a
// GPU, frames fit whole and the scale stays at 1.
constexpr double FIXED_SHARE = 0.3;

double median(std::vector<double> values) {
    std::nth_element(values.begin(), values.begin() + long(values.size() / 2), values.end());
    return values[values.size() / 2];
}

// A picture's drawing at `scale` as a share of the whole picture's.
double drawingShare(double scale) { return FIXED_SHARE + (1.0 - FIXED_SHARE) * scale * scale; }

double onTheSteps(double scale) { return std::round(scale / STEP) * STEP; }

} // namespace

RenderScale RenderScale::fixedAt(double scale) {
    RenderScale fixed;
    fixed.scale_ = scale;
    return fixed;
}

RenderScale RenderScale::following(double budgetMs) {
    RenderScale following;
    following.budgetMs_ = budgetMs;
    following.work_.reserve(WINDOW_FRAMES);
    following.stretch_.reserve(WINDOW_FRAMES);
    following.intervals_.reserve(WINDOW_FRAMES);
    return following;
}

void RenderScale::presentedAfter(double intervalMs) {
    if (!settledWhole_) {
        intervals_.clear();
        return;
    }
    intervals_.push_back(intervalMs);
    if (intervals_.size() < WINDOW_FRAMES) {
        return;
    }
    settledWhole_ = median(intervals_) <= PRESENTS_LATE * budgetMs_;
    intervals_.clear();
}

double RenderScale::foretold(double scale, double drawingMs) const {
    const double drawing = drawingMs * drawingShare(scale) / drawingShare(scale_);
    return drawing + (scale < 1.0 ? stretchMs_ : 0.0);
}

void RenderScale::frameTook(double workMs, double stretchMs) {
    if (!follows()) {
        return;
    }
    work_.push_back(workMs);
    stretch_.push_back(stretchMs);
    if (work_.size() < WINDOW_FRAMES) {
        return;
    }
    const double work = median(work_);
    const double stretch = scale_ < 1.0 ? median(stretch_) : 0.0;
    work_.clear();
    stretch_.clear();
    // The first frames settle the show in after its start: they tell nothing.
    if (!settled_) {
        settled_ = true;
        return;
    }
    const bool whole = scale_ >= 1.0;
    const double drawing = std::max(work - stretch, 0.001);
    if (scale_ < 1.0) {
        stretchMs_ = stretch;
    }

    // The largest scale whose work would take the aimed-at share of the
    // budget (0: none would), and the one whose work would be least.
    double fits = 0.0;
    double cheapest = 1.0;
    for (int step = int(std::lround(1.0 / STEP));
         step >= int(std::lround(RENDER_SCALE_FLOOR / STEP)); --step) {
        const double scale = step * STEP;
        const double ms = foretold(scale, drawing);
        if (fits == 0.0 && ms <= AIM * budgetMs_) {
            fits = scale;
        }
        if (ms < foretold(cheapest, drawing)) {
            cheapest = scale;
        }
    }
    if (work > TOO_LONG * budgetMs_) {
        scale_ = fits > 0.0 ? fits : cheapest;
        roomyWindows_ = 0;
    } else if (fits > scale_ + STEP / 2) {
        if (++roomyWindows_ >= ROOMY_WINDOWS_TO_GROW) {
            scale_ = fits >= 1.0 ? 1.0 : onTheSteps(std::min(fits, scale_ + LARGEST_STEP_UP));
            roomyWindows_ = 0;
        }
    } else {
        roomyWindows_ = 0;
    }
    settledWhole_ = whole && scale_ >= 1.0 && work <= AIM * budgetMs_;
}
