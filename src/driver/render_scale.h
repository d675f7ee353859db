// The live show's render scale, private to the driver: the share of the
// picture's width and height the 3D picture is drawn at, before it is
// stretched over the picture. Fixed, or (auto) chosen from how long the
// frames' work takes so that frames fit the display's budget: it steps down
// when frames run long and back up when there is room, never below a floor
// that keeps the picture readable, and slowly enough not to pump. A frame's
// cost is taken to grow with its pixels, the square of the scale; but the
// stretch costs a frame drawn small something of its own, so where frames
// drawn small save less than a sixth or so of a whole frame's work, the
// scale goes back to 1 for good: there, the blur isn't worth it. The first
// window of frames, the show settling in, is left out.
#pragma once

#include <vector>

// The lowest scale auto goes to: half the width and half the height.
constexpr double RENDER_SCALE_FLOOR = 0.5;

class RenderScale {
public:
    // A scale that stays at `scale` (RENDER_SCALE_FLOOR's half to 1).
    static RenderScale fixedAt(double scale);
    // A scale that follows the frames to fit frames of `budgetMs`.
    static RenderScale following(double budgetMs);

    // Counts the work of one frame, in milliseconds; the scale may change after it.
    void frameTook(double workMs);
    double scale() const { return scale_; }
    bool follows() const { return budgetMs_ > 0.0; }

private:
    double scale_ = 1.0;
    double budgetMs_ = 0.0; // 0: fixed
    std::vector<double> window_;
    int roomyWindows_ = 0;      // windows in a row with room to grow
    bool settled_ = false;      // the first window is over
    double wholeMs_ = 0.0;      // the last window's typical work at scale 1
    bool doesNotPay_ = false;   // drawing small was tried and saved too little
};
