// One capture: the outputs the options ask for, fed from the headless host's
// audio sink and the driver's tick and frame hooks while the show runs.
#pragma once

#include "capture/audio_track.h"
#include "capture/ffmpeg_pipe.h"
#include "capture/options.h"
#include "capture/png_file.h"
#include "capture/progress.h"
#include "capture/stage_times.h"
#include "capture/staged_outputs.h"
#include "capture/trace.h"
#include "capture/wav_writer.h"

#include <set>
#include <string>
#include <vector>

// Size of the show's window, which every captured frame has.
constexpr int CAPTURE_WIDTH = 1024;
constexpr int CAPTURE_HEIGHT = 768;

class CaptureSession {
public:
    // `outDir` and the options' file names are absolute: the show runs in the
    // data folder. Every file is written under a name `staged` gives it.
    CaptureSession(const CaptureOptions& options, const std::string& outDir,
                   const ShowLengthHints& hints, StagedOutputs& staged);

    // Stages and opens the output files; ffmpeg itself starts with the first
    // frame. False with the reason in `error`.
    bool open(std::string& error);
    // Hooks the session into the headless host and the driver; call before runShow().
    void install();
    // Flushes and closes every output as far as the run went; false with the
    // reasons (one a line) in `error`, the first failure during the run included.
    bool finish(std::string& error);
    // Kills ffmpeg at once. Safe from another thread (the emergency stop).
    void abandon();

    int64_t framesRun() const;
    // The stop signal the run ended on at a frame boundary; 0 when none.
    int stoppedBy() const { return stoppedBy_; }
    // Frames asked for with --png-times that the run ended before reaching.
    std::vector<double> missedTimes() const;

private:
    void onAudio(const uint8_t* bytes, int len, double playMs);
    void onTick();
    void onFrame();
    void readFrame(FrameTimes& times);
    void writeMp4Frame(int64_t frame, FrameTimes& times);
    // Wall-clock milliseconds since the capture began.
    double nowMs() const { return progress_.elapsedSeconds() * 1000.0; }
    // Keeps the first failure (empty when the output reports it on closing)
    // and ends the show after this frame.
    void fail(const std::string& error);

    CaptureOptions options_;
    std::string outDir_;
    StagedOutputs& staged_;
    std::set<int64_t> pngFrames_;
    WavWriter wav_;
    TraceWriter trace_;
    StageTimes times_;
    double frameStartMs_ = 0.0; // when the frame in progress began
    int drawnScene_ = 0;        // the scene object the frame in progress draws
    FfmpegPipe mp4_;
    std::string mp4Path_; // the MP4's staged file; empty without --mp4
    bool mp4Running_ = false;
    AudioTrack audioTrack_;
    std::vector<uint8_t> audioChunk_;
    std::vector<uint8_t> glRows_;
    RgbPicture picture_;
    ProgressLine progress_;
    std::string failure_;
    int stoppedBy_ = 0;
};
