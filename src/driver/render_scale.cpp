// The scale moves a window of frames at a time, by the window's median, so
// that a stall or two moves nothing. Down it goes at once to what should fit,
// up only after several roomy windows in a row and by small steps: a picture
// that sharpens slowly is hardly seen, one that pumps is.
#include "driver/render_scale.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr size_t WINDOW_FRAMES = 30;
// The share of the budget the work aims at, and the bounds that move it.
constexpr double AIM = 0.8;
constexpr double TOO_LONG = 0.95;
constexpr double ROOMY = 0.6;
constexpr int ROOMY_WINDOWS_TO_GROW = 3;
// Scales are steps of this, so that noise can't nudge them.
constexpr double STEP = 0.05;
constexpr double LARGEST_STEP_UP = 0.1;
// The share of a whole frame's work a frame drawn small may take, stretch
// and all, for the blur to be worth it.
constexpr double WORTH_BLURRING = 0.85;

double median(std::vector<double> values) {
    std::nth_element(values.begin(), values.begin() + long(values.size() / 2), values.end());
    return values[values.size() / 2];
}

} // namespace

RenderScale RenderScale::fixedAt(double scale) {
    RenderScale fixed;
    fixed.scale_ = scale;
    return fixed;
}

RenderScale RenderScale::following(double budgetMs) {
    RenderScale following;
    following.budgetMs_ = budgetMs;
    following.window_.reserve(WINDOW_FRAMES);
    return following;
}

void RenderScale::frameTook(double workMs) {
    if (!follows()) {
        return;
    }
    window_.push_back(workMs);
    if (window_.size() < WINDOW_FRAMES) {
        return;
    }
    const double typical = median(window_);
    window_.clear();
    // The first frames settle the show in after its start: they tell nothing.
    if (!settled_) {
        settled_ = true;
        return;
    }
    if (scale_ < 1.0 && typical > WORTH_BLURRING * wholeMs_) {
        scale_ = 1.0;
        doesNotPay_ = true;
    }
    if (doesNotPay_) {
        return;
    }
    if (scale_ >= 1.0) {
        wholeMs_ = typical;
    }
    // The scale whose pixels would take the aimed-at share of the budget.
    const double fitting = scale_ * std::sqrt(AIM * budgetMs_ / std::max(typical, 0.001));
    double next = scale_;
    if (typical > TOO_LONG * budgetMs_) {
        next = std::floor(fitting / STEP + 1e-9) * STEP;
        roomyWindows_ = 0;
    } else if (typical < ROOMY * budgetMs_ && scale_ < 1.0) {
        if (++roomyWindows_ >= ROOMY_WINDOWS_TO_GROW) {
            next = std::min(std::floor(fitting / STEP + 1e-9) * STEP, scale_ + LARGEST_STEP_UP);
            roomyWindows_ = 0;
        }
    } else {
        roomyWindows_ = 0;
    }
    scale_ = std::clamp(next, RENDER_SCALE_FLOOR, 1.0);
}
