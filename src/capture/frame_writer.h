// The writer thread's side of a capture: each frame read back becomes its
// still (a PNG file) and its piece of the video (fed to ffmpeg), so that a
// frame is written while the show's thread draws the next.
//
// Threads: write() runs on the frame pipeline's writer thread only, and
// everything it touches here is that thread's own; finish() runs once that
// thread has ended; abandon() may come from any thread at any time.
#pragma once

#include "capture/ffmpeg_pipe.h"
#include "capture/frame_pipeline.h"
#include "capture/capture_options.h"
#include "capture/output_plan.h"
#include "platform/png_file.h"
#include "capture/stage_times.h"
#include "capture/staged_outputs.h"

#include <cstdint>
#include <string>
#include <vector>

class FrameWriter {
public:
    // Frames arrive drawn at the options' size times their supersampling;
    // stills are staged through `staged`, and each frame's own stages are
    // recorded in `times`.
    FrameWriter(const CaptureOptions& options, const OutputPlan& plan, StagedOutputs& staged,
                StageTimes& times);

    // The video's staged file, which ffmpeg opens with the first frame, and
    // its final path, which messages name; set before the first write.
    void setVideoFile(const std::string& stagedPath, const std::string& name) {
        videoPath_ = stagedPath;
        videoName_ = name;
    }
    // The chapters the video takes, a metadata file written before its first frame.
    void setChaptersFile(const std::string& stagedPath) { chaptersPath_ = stagedPath; }
    // Writes `frame` as a still and to the video as it asks; false with the
    // reason in `error` (empty when ffmpeg's finish will give it).
    bool write(CapturedFrame& frame, std::string& error);
    // Lets ffmpeg complete the video as far as the run went; false with the
    // reason in `error`. Nothing to do when no frame went to the video.
    bool finish(std::string& error);
    // Kills ffmpeg at once.
    void abandon();

private:
    bool writeVideoFrame(const CapturedFrame& frame, std::string& error);

    const CaptureOptions options_;
    const OutputPlan& plan_;
    StagedOutputs& staged_;
    StageTimes& times_;
    std::string videoPath_; // the MP4's staged file
    std::string videoName_; // and its final path
    std::string chaptersPath_; // the chapters' staged file; "" none
    FfmpegPipe ffmpeg_;
    bool ffmpegRunning_ = false;
    std::vector<uint8_t> shrunk_; // a supersampled frame filtered down
    RgbPicture picture_;          // the frame as the PNG and ffmpeg get it
};
