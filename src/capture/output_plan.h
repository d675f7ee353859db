// The capture's outputs, each described once: the options that ask for it,
// where its files go, what must hold before a run may start, and how its
// files are staged and opened. Everything that lists outputs loops over
// OUTPUTS; a new output is one entry there and one case in each switch over
// Output, which the compiler points to.
#pragma once

#include "capture/capture_options.h"

#include <array>
#include <cstdint>
#include <set>
#include <string>
#include <vector>

enum class Output { WAV, MP4, TRACE, CHAPTERS, TIMINGS, STILLS };

// When and by whom an output's files are made.
enum class Opening {
    AT_START,       // staged and opened before the show starts, written as it runs
    AT_FIRST_FRAME, // staged before the show starts, opened by ffmpeg with the first frame
    PER_STILL,      // a file per frame asked for, staged and written by the writer thread
};

struct OutputDescription {
    Output output;
    // The options that ask for it, as messages name them; the second may be null.
    std::array<const char*, 2> options;
    // Its one file's name among the options; null for the stills, named by frame.
    std::string CaptureOptions::*file;
    bool needsFfmpeg; // the ffmpeg program must be in PATH
    Opening opening;
    // What its option writes, in --help's words; null for the stills, whose
    // options are --help's own lines.
    const char* help;
};

// Every output, in the order messages name them.
extern const std::array<OutputDescription, 6> OUTPUTS;

// Whether `options` ask for `output`.
bool asks(const CaptureOptions& options, const OutputDescription& output);

// Every option that asks for an output, joined as a sentence's list:
// "--wav, --mp4 or --trace" with `lastJoin` " or ".
std::string outputOptionList(const char* lastJoin);

// `path` made absolute, without dots or a trailing slash; the filesystem
// calls here report through error codes, never by throwing.
std::string absolutePath(const std::string& path);

// One file an output writes from start to end.
struct PlannedFile {
    Output output;
    const char* option; // as messages name it
    std::string path;   // absolute, links resolved as far as they exist
};

// The outputs one run's options ask for, with their paths resolved, so that
// files are replaced where they really are and one file named twice is seen.
class OutputPlan {
public:
    explicit OutputPlan(const CaptureOptions& options);

    // Empty when every output can be written: the output folder is or can be
    // made writable, no two outputs name one file, each file's place takes a
    // regular file, and ffmpeg is there when needed; otherwise the first
    // reason. Creates nothing, so a run that can't succeed leaves no trace.
    std::string problem() const;

    // The output folder, absolute.
    const std::string& outDir() const { return outDir_; }
    // The outputs with one file, in OUTPUTS' order.
    const std::vector<PlannedFile>& files() const { return files_; }
    // Whether the run writes `output`.
    bool wants(Output output) const;
    // Whether frame `frame` (numbered from the show's first) is written as a still.
    bool stillAt(int64_t frame) const;
    // The final path of frame `frame`'s still.
    std::string stillPath(int64_t frame) const;
    // The last frame anything is asked for when stills at given times are the
    // only output, so that the run can stop there; -1 otherwise.
    int64_t lastFrameAsked() const;
    // The still times asked for that a run of `framesRun` frames did not reach.
    std::vector<double> missedTimes(int64_t framesRun) const;

private:
    std::string outDir_;
    std::vector<PlannedFile> files_;
    bool stills_ = false;
    int64_t stillEvery_ = 0;
    std::vector<double> stillTimes_;
    std::set<int64_t> stillFrames_;
    bool stillsAlone_ = false; // stills at given times are all that is written
    int fps_ = platform::GRID_FRAMES_PER_SECOND;
};
