// Loudness after EBU R128 (through libebur128) and the Ogg decoding that the
// generator and the content tests use to measure what was actually shipped.
// All buffers are interleaved stereo floats at 44100 Hz, full scale = 1.
#pragma once

#include <string>
#include <vector>

namespace music {

// Silence (or anything below the gate) is reported as this many LUFS.
constexpr double SILENT_LUFS = -200.0;

struct Loudness {
    double integratedLufs;
    double truePeakDbtp; // the louder channel
};

Loudness measureLoudness(const std::vector<float>& stereo);

// Highest momentary loudness (400 ms windows, every 100 ms) among the windows
// that end by `endFrame`.
double maxMomentaryLufs(const std::vector<float>& stereo, size_t endFrame);

// Short-term loudness (3 s windows) every `stepSeconds`, from the first step on.
std::vector<double> shortTermSeries(const std::vector<float>& stereo, double stepSeconds);

// Decodes an Ogg Vorbis file into `stereo` (interleaved as stored).
// Returns false when the file can't be opened or decoded.
bool decodeOgg(const std::string& path, std::vector<float>& samples, int& rate, int& channels);

} // namespace music
