// Thin wrappers over libebur128 and libvorbisfile. The meters are fed in
// fixed hops so that momentary and short-term readings come at known times.
#include "loudness.h"

#include <ebur128.h>
#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <memory>

namespace music {

namespace {

// Measures the loudness and true peak of interleaved stereo samples, and decodes Ogg Vorbis into
// the float layout the meters take. Each measuring function opens its own meter with the mode it
// needs, feeds it frames in order and reads the values back, so no state passes between calls.
// Buffer sizes are halved because one stereo frame is two floats.
constexpr unsigned RATE = 44100;

using Meter = std::unique_ptr<ebur128_state, void (*)(ebur128_state*)>;

Meter openMeter(int mode) {
    // ebur128_destroy wants the address of the pointer, so the lambda adapts it to the plain
    // pointer that unique_ptr hands its deleter.
    return Meter(ebur128_init(2, RATE, mode), [](ebur128_state* s) { ebur128_destroy(&s); });
}

double orSilent(double lufs) {
    // libebur128 reports silence as minus infinity, which would spread through later sums and
    // comparisons.
    return std::isfinite(lufs) ? lufs : SILENT_LUFS;
}

} // namespace

Loudness measureLoudness(const std::vector<float>& stereo) {
    Meter meter = openMeter(EBUR128_MODE_I | EBUR128_MODE_TRUE_PEAK);
    ebur128_add_frames_float(meter.get(), stereo.data(), stereo.size() / 2);
    double integrated = 0.0;
    ebur128_loudness_global(meter.get(), &integrated);
    double peak = 0.0;
    for (unsigned channel = 0; channel < 2; ++channel) {
        double channelPeak = 0.0;
        ebur128_true_peak(meter.get(), channel, &channelPeak);
        peak = std::max(peak, channelPeak);
    }
    // The peak is linear, so 0.5 becomes about -6.02 dBTP; zero has no finite logarithm and gets
    // the silent value.
    return {orSilent(integrated), peak > 0.0 ? 20.0 * std::log10(peak) : SILENT_LUFS};
}

double maxMomentaryLufs(const std::vector<float>& stereo, size_t endFrame) {
    constexpr size_t HOP = RATE / 10;
    constexpr size_t WINDOW = RATE * 4 / 10;
    Meter meter = openMeter(EBUR128_MODE_M);
    const size_t end = std::min(endFrame, stereo.size() / 2);
    double loudest = SILENT_LUFS;
    for (size_t fed = 0; fed < end;) {
        // The last hop may be shorter, so that no frame from endFrame on is metered.
        const size_t count = std::min(HOP, end - fed);
        ebur128_add_frames_float(meter.get(), stereo.data() + 2 * fed, count);
        fed += count;
        // Before 17640 frames the 400 ms window is not yet full; with hops of 4410 the first
        // reading follows the fourth. A shorter range returns SILENT_LUFS.
        if (fed >= WINDOW) {
            double momentary = 0.0;
            ebur128_loudness_momentary(meter.get(), &momentary);
            loudest = std::max(loudest, orSilent(momentary));
        }
    }
    return loudest;
}

std::vector<double> shortTermSeries(const std::vector<float>& stereo, double stepSeconds) {
    const size_t hop = std::max<size_t>(1, size_t(stepSeconds * RATE));
    Meter meter = openMeter(EBUR128_MODE_S);
    std::vector<double> series;
    const size_t frames = stereo.size() / 2;
    // Only whole hops are fed: 50000 frames at 0.5 s steps give two readings, after 22050 and
    // 44100 frames, and the rest is left out.
    for (size_t fed = 0; fed + hop <= frames; fed += hop) {
        ebur128_add_frames_float(meter.get(), stereo.data() + 2 * fed, hop);
        double shortTerm = 0.0;
        ebur128_loudness_shortterm(meter.get(), &shortTerm);
        series.push_back(orSilent(shortTerm));
    }
    return series;
}

bool decodeOgg(const std::string& path, std::vector<float>& samples, int& rate, int& channels) {
    OggVorbis_File file;
    if (ov_fopen(path.c_str(), &file) != 0) {
        std::fprintf(stderr, "cannot open %s as Ogg Vorbis\n", path.c_str());
        return false;
    }
    const vorbis_info* info = ov_info(&file, -1);
    rate = int(info->rate);
    channels = info->channels;
    samples.clear();
    char buffer[16384];
    int section = 0;
    bool ok = true;
    for (;;) {
        // Asks for little-endian signed 16-bit samples, which the cast below reads in host order,
        // so the host must be little-endian too. The result is a byte count that may be less than
        // the buffer holds, zero at the end and negative on an error.
        const long n = ov_read(&file, buffer, sizeof buffer, 0, 2, 1, &section);
        if (n == 0) {
            break;
        }
        if (n < 0) {
            // Samples decoded before the error stay in the vector, so callers must go by the
            // return value.
            ok = false;
            break;
        }
        const auto* pcm = reinterpret_cast<const int16_t*>(buffer);
        for (long i = 0; i < n / 2; ++i) {
            samples.push_back(float(pcm[i]) / 32768.0f);
        }
    }
    ov_clear(&file);
    return ok;
}

} // namespace music
