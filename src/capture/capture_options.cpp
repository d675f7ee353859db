// Where an output file lands, and which frame a time of the show asks for.
#include "capture/capture_options.h"

#include <cmath>

std::string outputPath(const std::string& outDir, const std::string& file) {
    if (!file.empty() && file[0] == '/') {
        return file;
    }
    return outDir + "/" + file;
}

int64_t firstFrameAtOrAfter(double seconds, int fps) {
    // Decimal seconds times the rate land a hair above a whole frame (0.1 * 60);
    // such a frame still counts as on time.
    const double frame = std::ceil(seconds * double(fps) - 1e-6);
    return frame < 0.0 ? 0 : int64_t(frame);
}
