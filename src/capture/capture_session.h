// One capture: the outputs its plan holds, fed from the headless host's audio
// sink and the show's tick and frame hooks while the show runs. The show's
// thread reads each frame back into a ring of buffers; a FrameWriter on the
// writer thread makes the pictures and feeds ffmpeg, so that a frame is
// written while the next one is drawn.
//
// Threads: everything here runs on the show's thread (the hooks are called
// from inside the show's frame, the audio sink from inside its buffer swap),
// except abandon(), which may come from any thread.
#pragma once

#include "capture/audio_track.h"
#include "capture/frame_pipeline.h"
#include "capture/frame_writer.h"
#include "capture/capture_options.h"
#include "capture/output_plan.h"
#include "capture/progress.h"
#include "capture/stage_times.h"
#include "capture/staged_outputs.h"
#include "capture/trace.h"
#include "capture/wav_writer.h"
#include "player/player.h"

#include <string>
#include <vector>

class CaptureSession {
public:
    // The show runs in the data folder: the plan's paths are absolute. Every
    // file is written under a name `staged` gives it.
    CaptureSession(const CaptureOptions& options, const OutputPlan& plan,
                   const ShowLengthHints& hints, StagedOutputs& staged);

    // Stages and opens the output files; ffmpeg itself starts with the first
    // frame. False with the reason in `error`.
    bool open(std::string& error);
    // Writes the chapters' file, when asked for, with the working folder the
    // data's; false with the reason in `error`. Call before install().
    bool writeChapters(std::string& error);
    // Hooks the session into the headless host and the show; call before runShow().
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
    // The frame the run began at: 0, or where --start put it.
    int64_t startFrame() const { return startFrame_; }
    // The stop signal the run ended on at a frame boundary; 0 when none.
    int stoppedBy() const { return stoppedBy_; }

private:
    // Opens a file of the plan, staged at `path`.
    bool openFile(const PlannedFile& file, const std::string& path, std::string& error);
    // Closes a file of the plan; false with the reason in `error`.
    bool closeFile(const PlannedFile& file, std::string& error);

    void onAudio(const uint8_t* bytes, int len, double playMs);
    void onTick();
    void onFrame();
    void readFrame(int64_t frame, bool png, FrameTimes& times);
    // Keeps the first failure (empty when the output reports it on closing)
    // and ends the show after this frame.
    void fail(const std::string& error);

    // Wall-clock milliseconds since the capture began.
    double nowMs() const { return progress_.elapsedSeconds() * 1000.0; }

    const CaptureOptions options_;
    const OutputPlan& plan_;
    StagedOutputs& staged_;
    const bool video_; // whether frames go to the MP4
    const int64_t startFrame_; // the frame --start begins at; frames keep the show's numbers
    const ShowLengthHints hints_;
    // The drawing's size: the output's times the supersampling factor.
    const int renderWidth_;
    const int renderHeight_;
    WavWriter wav_;
    TraceWriter trace_;
    OutputFile chapters_;
    StageTimes times_; // both threads record their stages in it
    double frameStartMs_ = 0.0; // when the frame in progress began
    int drawnScene_ = 0;        // the scene object the frame in progress draws
    AudioTrack audioTrack_;
    ProgressLine progress_;
    std::string failure_;
    int stoppedBy_ = 0;

    FrameWriter writer_;
    // Last, so that its thread ends before anything it uses goes.
    FramePipeline pipeline_;
};
