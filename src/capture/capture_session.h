// One capture: the outputs the options ask for, fed from the headless host's
// audio sink and the driver's tick and frame hooks while the show runs. The
// show's thread reads each frame back into a ring of buffers; a writer thread
// makes the pictures and feeds ffmpeg, so that a frame is written while the
// next one is drawn.
#pragma once

#include "capture/audio_track.h"
#include "capture/ffmpeg_pipe.h"
#include "capture/frame_pipeline.h"
#include "capture/options.h"
#include "capture/png_file.h"
#include "capture/progress.h"
#include "capture/stage_times.h"
#include "capture/staged_outputs.h"
#include "capture/trace.h"
#include "capture/wav_writer.h"
#include "driver/driver.h"

#include <set>
#include <string>
#include <vector>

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
    // Writes every frame still on its way, then flushes and closes every
    // output as far as the run went; false with the reasons (one a line) in
    // `error`, the first failure during the run included.
    bool finish(std::string& error);
    // Kills ffmpeg at once. Safe from another thread (the emergency stop).
    void abandon();

    // The screen the show draws on: the output's size times the supersampling.
    ShowScreen screen() const;

    int64_t framesRun() const;
    // The stop signal the run ended on at a frame boundary; 0 when none.
    int stoppedBy() const { return stoppedBy_; }
    // Frames asked for with --png-times that the run ended before reaching.
    std::vector<double> missedTimes() const;

private:
    // The show's thread.
    void onAudio(const uint8_t* bytes, int len, double playMs);
    void onTick();
    void onFrame();
    void readFrame(int64_t frame, bool png, FrameTimes& times);
    // Keeps the first failure (empty when the output reports it on closing)
    // and ends the show after this frame.
    void fail(const std::string& error);

    // The writer thread.
    bool writeFrame(CapturedFrame& frame, std::string& error);
    bool writeMp4Frame(const CapturedFrame& frame, std::string& error);

    // Wall-clock milliseconds since the capture began.
    double nowMs() const { return progress_.elapsedSeconds() * 1000.0; }

    CaptureOptions options_;
    std::string outDir_;
    StagedOutputs& staged_;
    std::set<int64_t> pngFrames_;
    // The drawing's size: the output's times the supersampling factor.
    int renderWidth_;
    int renderHeight_;
    WavWriter wav_;
    TraceWriter trace_;
    StageTimes times_;
    double frameStartMs_ = 0.0; // when the frame in progress began
    int drawnScene_ = 0;        // the scene object the frame in progress draws
    AudioTrack audioTrack_;
    ProgressLine progress_;
    std::string failure_;
    int stoppedBy_ = 0;

    // The writer thread's own, until finish() has ended it.
    FfmpegPipe mp4_;
    std::string mp4Path_; // the MP4's staged file; empty without --mp4
    bool mp4Running_ = false;
    std::vector<uint8_t> shrunk_; // a supersampled frame filtered down
    RgbPicture picture_;          // the frame as the PNG and ffmpeg get it

    // Last, so that its thread ends before anything it uses goes.
    FramePipeline pipeline_;
};
