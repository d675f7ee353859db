// The table of outputs and the checks made before a run: every path is
// looked at as it will be written (absolute, links resolved), and nothing is
// created until every check has passed.
#include "capture/output_plan.h"

#include "capture/ffmpeg_pipe.h"
#include "capture/staged_outputs.h"

#include <cstdio>
#include <filesystem>

namespace fs = std::filesystem;

namespace {

// `path` with links and dots resolved as far as it exists.
std::string canonical(const std::string& path) {
    std::error_code error;
    // weakly_canonical accepts a path whose last parts don't exist yet, as with an output still to
    // be written. On an error the path is used as given.
    const fs::path resolved = fs::weakly_canonical(path, error);
    return error ? path : resolved.string();
}

} // namespace

// If the array's size exceeded the number of entries, the rest would be zeroed: an Output::WAV
// with no file, which asks() would take for the stills. The size and the entries must change
// together.
const std::array<OutputDescription, 6> OUTPUTS = {{
    {Output::WAV, {"--wav", nullptr}, &CaptureOptions::wavFile, false, Opening::AT_START,
     "the sound exactly as the show produced it: 16-bit stereo 44100 Hz WAV"},
    {Output::MP4, {"--mp4", nullptr}, &CaptureOptions::mp4File, true, Opening::AT_FIRST_FRAME,
     "H.264 video with AAC sound, through the ffmpeg program"},
    {Output::TRACE, {"--trace", nullptr}, &CaptureOptions::traceFile, false, Opening::AT_START,
     "the show's state as JSON lines: one per beat tick, one per frame"},
    {Output::CHAPTERS, {"--chapters", nullptr}, &CaptureOptions::chaptersFile, false,
     Opening::AT_START,
     "the show's chapters, its scenes one after another, in ffmpeg's metadata format; with "
     "--mp4 the video carries them, for a player's seek bar"},
    {Output::TIMINGS, {"--timings", nullptr}, &CaptureOptions::timingsFile, false,
     Opening::AT_START,
     "where the time went: the wall-clock milliseconds of each stage for each frame, "
     "tab-separated (unlike the other files, different on every run)"},
    {Output::STILLS, {"--png-every", "--png-times"}, nullptr, false, Opening::PER_STILL, nullptr},
}};

bool asks(const CaptureOptions& options, const OutputDescription& output) {
    if (output.file != nullptr) {
        return !(options.*output.file).empty();
    }
    return options.pngEvery > 0 || !options.pngTimes.empty(); // the stills
}

std::string outputOptionList(const char* lastJoin) {
    std::vector<std::string> names;
    for (const OutputDescription& output : OUTPUTS) {
        for (const char* option : output.options) {
            if (option != nullptr) {
                names.push_back(option);
            }
        }
    }
    std::string list;
    for (size_t i = 0; i < names.size(); ++i) {
        // The first name gets nothing before it, the last gets `lastJoin` and the others a comma:
        // a, b and c with " or " give "a, b or c". A single name counts as the first, so no join
        // word appears.
        list += (i == 0 ? "" : i + 1 == names.size() ? lastJoin : ", ") + names[i];
    }
    return list;
}

std::string absolutePath(const std::string& path) {
    std::error_code error;
    fs::path resolved = fs::absolute(path, error).lexically_normal();
    // After normalizing, "/tmp/out/" still ends in a slash and so has no filename; its parent is
    // "/tmp/out". The root "/" has no filename either, but it has no relative part and stays as it
    // is.
    if (!resolved.has_filename() && resolved.has_relative_path()) {
        resolved = resolved.parent_path();
    }
    return error ? path : resolved.string();
}

OutputPlan::OutputPlan(const CaptureOptions& options)
    : outDir_(absolutePath(options.outDir)), stillEvery_(options.pngEvery),
      stillTimes_(options.pngTimes), fps_(options.fps) {
    for (const OutputDescription& output : OUTPUTS) {
        if (!asks(options, output)) {
            continue;
        }
        if (output.file != nullptr) {
            files_.push_back({output.output, output.options[0],
                              canonical(outputPath(outDir_, options.*output.file))});
        } else {
            stills_ = true;
        }
    }
    for (double seconds : stillTimes_) {
        // A set, so times that fall on one frame, such as 200 and 3:20, give one still;
        // stillTimes_ keeps both for missedTimes.
        stillFrames_.insert(firstFrameAtOrAfter(seconds, fps_));
    }
    stillsAlone_ = files_.empty() && stillEvery_ == 0 && !stillFrames_.empty();
}

int64_t OutputPlan::lastFrameAsked() const {
    // stillsAlone_ is true only when stillFrames_ has an entry, so there is a last one to read.
    // The set is sorted, so that is the highest frame, whatever order the times came in.
    return stillsAlone_ ? *stillFrames_.rbegin() : -1;
}

std::string OutputPlan::problem() const {
    if (std::string problem = outDirProblem(outDir_); !problem.empty()) {
        return problem;
    }
    for (size_t i = 0; i < files_.size(); ++i) {
        for (size_t j = i + 1; j < files_.size(); ++j) {
            // Both paths are already resolved, so "a.wav" and "./a.wav" are seen as the same file.
            if (files_[i].path == files_[j].path) {
                return std::string(files_[i].option) + " and " + files_[j].option +
                       " name the same file";
            }
        }
    }
    for (const PlannedFile& file : files_) {
        if (std::string problem = outputTargetProblem(file.path, outDir_); !problem.empty()) {
            return problem;
        }
    }
    for (const OutputDescription& output : OUTPUTS) {
        if (output.needsFfmpeg && wants(output.output) && !programInPath("ffmpeg")) {
            return FFMPEG_MISSING;
        }
    }
    return "";
}

bool OutputPlan::wants(Output output) const {
    if (output == Output::STILLS) {
        return stills_;
    }
    for (const PlannedFile& file : files_) {
        if (file.output == output) {
            return true;
        }
    }
    return false;
}

bool OutputPlan::stillAt(int64_t frame) const {
    // The first test keeps a stillEvery_ of 0, which means not asked for, from being a divisor.
    // With 10, frames 0, 10 and 20 are written.
    return (stillEvery_ > 0 && frame % stillEvery_ == 0) || stillFrames_.count(frame) > 0;
}

std::string OutputPlan::stillPath(int64_t frame) const {
    char name[32];
    // Six digits are a minimum: frame 1234567 gets all seven. An int64_t takes at most 20
    // characters, so the longest name needs 31 bytes with its terminator and fits in 32.
    std::snprintf(name, sizeof name, "frame-%06lld.png", static_cast<long long>(frame));
    return outDir_ + "/" + name;
}

std::vector<double> OutputPlan::missedTimes(int64_t framesRun) const {
    std::vector<double> missed;
    for (double seconds : stillTimes_) {
        // Frames count from 0, so a run of 100 frames ends with frame 99, and a time that falls on
        // frame 100 is missed.
        if (firstFrameAtOrAfter(seconds, fps_) >= framesRun) {
            missed.push_back(seconds);
        }
    }
    return missed;
}
