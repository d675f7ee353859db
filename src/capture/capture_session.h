// One capture: the outputs the options ask for, fed from the headless host's
// audio sink and the driver's tick and frame hooks while the show runs.
#pragma once

#include "capture/audio_track.h"
#include "capture/ffmpeg_pipe.h"
#include "capture/options.h"
#include "capture/png_file.h"
#include "capture/progress.h"
#include "capture/trace.h"
#include "capture/wav_writer.h"

#include <memory>
#include <set>
#include <string>
#include <vector>

// Size of the show's window, which every captured frame has.
constexpr int CAPTURE_WIDTH = 1024;
constexpr int CAPTURE_HEIGHT = 768;

class CaptureSession {
public:
    // `outDir` is absolute: the show runs in the data folder.
    CaptureSession(const CaptureOptions& options, const std::string& outDir,
                   const ShowLengthHints& hints);

    // Creates the output files and starts ffmpeg; false with the reason in `error`.
    bool open(std::string& error);
    // Hooks the session into the headless host and the driver; call before runShow().
    void install();
    // Flushes and closes every output; false with the reasons (one a line) in
    // `error`, the first failure during the run included.
    bool finish(std::string& error);

    int64_t framesRun() const;
    // Frames asked for with --png-times that the show ended before reaching.
    std::vector<double> missedTimes() const;

private:
    void onAudio(const uint8_t* bytes, int len, double playMs);
    void onTick();
    void onFrame();
    void readFrame();
    // Keeps the first failure (empty when the output reports it on closing)
    // and ends the show after this frame.
    void fail(const std::string& error);

    CaptureOptions options_;
    std::string outDir_;
    std::set<int64_t> pngFrames_;
    WavWriter wav_;
    TraceWriter trace_;
    std::unique_ptr<FfmpegPipe> mp4_;
    AudioTrack audioTrack_;
    std::vector<uint8_t> audioChunk_;
    std::vector<uint8_t> glRows_;
    RgbPicture picture_;
    ProgressLine progress_;
    std::string failure_;
};
