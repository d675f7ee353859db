// What vyx-capture is asked to do: the options as parsed (options.h), read
// by the output plan, the host's set-up and the session.
#pragma once

#include "platform/platform.h"
#include "show/show.h"

#include <cstdint>
#include <string>
#include <vector>

struct CaptureOptions {
    std::string dataDir;      // empty: the default data folder
    std::string outDir = "."; // relative output files land here
    int fps = platform::GRID_FRAMES_PER_SECOND; // frames per second of the virtual clock
    int width = SHOW_WIDTH; // size of the pictures and the video
    int height = SHOW_HEIGHT;
    int supersample = 1;          // drawn at this many times the size, then filtered down
    int samples = 1;              // samples a pixel of the multisample framebuffer; 1 none
    int64_t pngEvery = 0;         // every Nth frame as PNG; 0 none
    std::vector<double> pngTimes; // seconds: the first frame at or after each
    std::string wavFile;          // empty: none
    std::string mp4File;
    std::string traceFile;
    std::string chaptersFile;
    std::string timingsFile;
    int crf = 18;                    // the video's quality: x264's constant rate factor
    std::string preset = "veryfast"; // x264's speed preset
    double startSeconds = 0.0; // show time of the first frame; later frames follow on
    double escapeAt = -1.0;    // seconds of virtual time; negative never
    int64_t frameLimit = -1;   // stop after this many frames; negative no limit
    double durationSeconds = 0.0; // --duration, turned into frameLimit; 0 none
    bool gpu = false;        // the default GL device rather than Mesa's software renderer
    bool help = false;
    bool version = false;
};

// `file` as given when absolute, otherwise inside `outDir`.
std::string outputPath(const std::string& outDir, const std::string& file);

// The first frame whose start, at `fps` frames per second, is at or after
// `seconds`, or at most half a millisecond before it: so a time rounded to
// the millisecond names the frame that was on show then.
int64_t firstFrameAtOrAfter(double seconds, int fps);
