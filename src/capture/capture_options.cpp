// Where an output file lands, and which frame a time of the show asks for.
#include "capture/capture_options.h"

#include <cmath>

std::string outputPath(const std::string& outDir, const std::string& file) {
    if (!file.empty() && file[0] == '/') {
        return file;
    }
    return outDir + "/" + file;
}

namespace {

constexpr double MILLISECOND_ROUNDING = 0.0005; // seconds

} // namespace

int64_t firstFrameAtOrAfter(double seconds, int fps) {
    // A time written to the millisecond, as screenshots' names and the progress
    // line write it, lies up to half a millisecond past the start of the frame
    // it names (frame 1 at 60 fps starts at 0.01667 s and is written 0.017), and
    // decimal seconds times the rate land a hair above a whole frame (0.1 * 60):
    // such a frame still counts as on time.
    const double frame = std::ceil((seconds - MILLISECOND_ROUNDING) * double(fps));
    return frame < 0.0 ? 0 : int64_t(frame);
}
