// The live show's render scale, private to the player: the share of the
// picture's width and height the 3D picture is drawn at, before it is
// stretched over the picture. Fixed, or (auto) chosen from how long the
// frames' work takes so that frames fit the display's budget: it steps down
// when frames run long and back up when there is room, never below a floor
// that keeps the picture readable, and slowly enough not to pump.
//
// What a scale would cost is foretold from the frames at the present one. A
// frame's drawing is taken to be a part that shrinks with its pixels, the
// square of the scale, and a part that doesn't: the vertices, and the many
// small faces of the cubes, which cost much the same at any size. A picture
// drawn small also pays for its stretch, measured on its own; the whole
// picture doesn't, so where the stretch costs more than drawing small saves,
// the whole picture is what it keeps.
//
// A frame's work is known only by waiting for the GL to finish it, which a
// GPU would rather not. Settled on the whole picture with room to spare, the
// scale asks for no work; it watches the intervals between presents
// instead, which cost nothing, and decides again once they show frames
// missing the display's refresh.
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

    // Counts one frame's work, in milliseconds, and of that the part spent
    // after the picture drawn small was done: its stretch (0 when drawn
    // whole). The scale may change after it.
    void frameTook(double workMs, double stretchMs);
    double scale() const { return scale_; }
    bool follows() const { return budgetMs_ > 0.0; }
    // Whether the scale needs the frames' work (frameTook): while it follows
    // the frames, but for when it has settled on the whole picture.
    bool needsWork() const { return follows() && !settledWhole_; }
    // Counts the interval between two frames presented one after the other.
    void presentedAfter(double intervalMs);

private:
    // The work foretold for frames at `scale`, from the drawing of those at this one.
    double foretold(double scale, double drawingMs) const;

    double scale_ = 1.0;
    double budgetMs_ = 0.0; // 0: fixed
    std::vector<double> work_;
    std::vector<double> stretch_;
    int roomyWindows_ = 0;   // windows in a row in which a larger scale would fit
    bool settled_ = false;   // the first window is over
    double stretchMs_ = 0.0; // the stretch's typical cost, once a picture was drawn small
    // A window at the whole picture whose work took no more than the aim:
    // until the presents say otherwise, no work is needed.
    bool settledWhole_ = false;
    std::vector<double> intervals_; // between presents, while settled whole
};
