// The command line of vyx-capture: what to render and where to write it.
// Parsing only checks the words themselves; folders and files are checked by
// the caller, which knows the working directory.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct CaptureOptions {
    std::string dataDir;      // empty: the default data folder
    std::string outDir = "."; // relative output files land here
    int fps = 60;             // frames per second of the virtual clock
    int width = 1024;         // size of the pictures and the video
    int height = 768;
    int supersample = 1;          // drawn at this many times the size, then filtered down
    int samples = 1;              // samples a pixel of the multisample framebuffer; 1 none
    int64_t pngEvery = 0;         // every Nth frame as PNG; 0 none
    std::vector<double> pngTimes; // seconds: the first frame at or after each
    std::string wavFile;          // empty: none
    std::string mp4File;
    std::string traceFile;
    std::string timingsFile;
    int crf = 18;                    // the video's quality: x264's constant rate factor
    std::string preset = "veryfast"; // x264's speed preset
    double startSeconds = 0.0; // show time of the first frame; later frames follow on
    double escapeAt = -1.0;    // seconds of virtual time; negative never
    int64_t frameLimit = -1;   // stop after this many frames; negative no limit
    double durationSeconds = 0.0; // --duration, turned into frameLimit; 0 none
    bool gpu = false;        // the default GL device rather than Mesa's software renderer
    bool help = false;
};

// The outcome of parsing: `error` is empty exactly when `options` holds.
struct ParsedOptions {
    CaptureOptions options;
    std::string error;
};

// Parses the arguments after the program name. Accepts "--name value" and
// "--name=value"; a later repeat of an option replaces the earlier one.
ParsedOptions parseOptions(const std::vector<std::string>& args);

// Empty when the times the options name fit together; otherwise the message:
// stills and the Escape asked for before --start would never come.
std::string timesProblem(const CaptureOptions& options);

// Every option's name as the command line takes it ("--fps", "-h").
std::vector<std::string> optionNames();

// Empty when the options ask for at least one output file; otherwise the
// message that names the output options.
std::string missingOutputMessage(const CaptureOptions& options);

// The text --help prints; it names `installedDir`, the data installed with
// the program ("" for none).
std::string helpText(const std::string& installedDir);

// `file` as given when absolute, otherwise inside `outDir`.
std::string outputPath(const std::string& outDir, const std::string& file);

// The first frame whose start, at `fps` frames per second, is at or after `seconds`.
int64_t firstFrameAtOrAfter(double seconds, int fps);
