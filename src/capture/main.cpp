// vyx-capture: runs the very show of vyx on the headless host and writes what
// it shows and plays to files. Here: the checks of folders and files that
// need the working directory (all made before any file is), the run itself,
// and the exit status.
#include "capture/capture_session.h"
#include "capture/options.h"
#include "capture/stop_signals.h"

#include "driver/driver.h"
#include "platform/platform.h"

#include <vorbis/vorbisfile.h>

#include <csignal>
#include <cstdio>
#include <filesystem>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

constexpr int EXIT_FAILED = 1;
constexpr int EXIT_USAGE = 2;

int failWith(const std::string& message) {
    std::fprintf(stderr, "vyx-capture: %s\n", message.c_str());
    return EXIT_FAILED;
}

// The working directory when it holds the music, otherwise the data installed
// with the program, or, run from its build tree, the checkout's data/.
std::string defaultDataDir() {
    std::error_code error;
    if (fs::is_regular_file("zove.ogg", error)) {
        return ".";
    }
    const std::string installed = installedDataDir(VYX_DATA_FROM_EXECUTABLE);
    return installed.empty() ? VYX_CAPTURE_DATA_DIR : installed;
}

// The music's length in seconds for the progress estimate; negative when it
// can't be read (the show reports that itself).
double musicSeconds(const std::string& dataDir) {
    std::FILE* file = platform::openDataFile((dataDir + "/zove.ogg").c_str(), "rb");
    OggVorbis_File decoder;
    if (file == nullptr) {
        return -1.0;
    }
    if (ov_open(file, &decoder, nullptr, 0) != 0) {
        std::fclose(file); // on failure the decoder has not taken the file
        return -1.0;
    }
    const double seconds = ov_time_total(&decoder, -1);
    ov_clear(&decoder);
    return seconds >= 0.0 ? seconds : -1.0;
}

// `path` with links and dots resolved as far as it exists; the filesystem
// calls here report through error codes, never by throwing.
std::string canonical(const std::string& path) {
    std::error_code error;
    const fs::path resolved = fs::weakly_canonical(path, error);
    return error ? path : resolved.string();
}

// `path` made absolute, without dots or a trailing slash.
std::string absolute(const std::string& path) {
    std::error_code error;
    fs::path resolved = fs::absolute(path, error).lexically_normal();
    if (!resolved.has_filename() && resolved.has_relative_path()) {
        resolved = resolved.parent_path();
    }
    return error ? path : resolved.string();
}

// Two outputs naming one file would overwrite each other; the names are resolved.
std::string sameFileProblem(const CaptureOptions& options) {
    const struct {
        const char* option;
        const std::string& file;
    } outputs[] = {{"--wav", options.wavFile},
                   {"--mp4", options.mp4File},
                   {"--trace", options.traceFile},
                   {"--timings", options.timingsFile}};
    for (size_t i = 0; i < std::size(outputs); ++i) {
        for (size_t j = i + 1; j < std::size(outputs); ++j) {
            if (!outputs[i].file.empty() && outputs[i].file == outputs[j].file) {
                return std::string(outputs[i].option) + " and " + outputs[j].option +
                       " name the same file";
            }
        }
    }
    return "";
}

// Every output's absolute path, links resolved, so that the files are
// replaced where they really are and the same file named twice is seen.
void resolveOutputs(CaptureOptions& options, const std::string& outDir) {
    for (std::string* file :
         {&options.wavFile, &options.mp4File, &options.traceFile, &options.timingsFile}) {
        if (!file->empty()) {
            *file = canonical(outputPath(outDir, *file));
        }
    }
}

// Empty when every output can be written; otherwise the first reason it can't.
// Nothing is created here: a run that can't succeed leaves no trace.
std::string outputsProblem(const CaptureOptions& options, const std::string& outDir) {
    if (std::string problem = outDirProblem(outDir); !problem.empty()) {
        return problem;
    }
    if (std::string problem = sameFileProblem(options); !problem.empty()) {
        return problem;
    }
    for (const std::string* file :
         {&options.wavFile, &options.mp4File, &options.traceFile, &options.timingsFile}) {
        if (file->empty()) {
            continue;
        }
        if (std::string problem = outputTargetProblem(*file, outDir); !problem.empty()) {
            return problem;
        }
    }
    if (!options.mp4File.empty() && !programInPath("ffmpeg")) {
        return FFMPEG_MISSING;
    }
    return "";
}

// Empty when the headless GL can draw frames of the size the options ask for;
// otherwise why not, naming that size.
std::string drawingProblem(const CaptureOptions& options) {
    const int width = options.width * options.supersample;
    const int height = options.height * options.supersample;
    platform::headless::Settings settings;
    settings.softwareRendering = !options.gpu;
    platform::headless::configure(settings);
    if (platform::headless::canDraw(width, height)) {
        return "";
    }
    std::string frames = std::to_string(width) + "x" + std::to_string(height) + " frames";
    if (options.supersample > 1) {
        frames += " (" + std::to_string(options.width) + "x" + std::to_string(options.height) +
                  " supersampled " + std::to_string(options.supersample) + " times)";
    }
    return "the headless GL cannot draw " + frames + ": " + platform::lastError();
}

// The capture from its first file to its last: a run that fails, whether the
// show could not start or an output could not be written, takes its files
// (and the folders it made) away again.
int capture(const CaptureOptions& options, const std::string& dataDir, const std::string& outDir) {
    ShowLengthHints hints;
    hints.fps = options.fps;
    hints.musicSeconds = musicSeconds(dataDir);
    hints.escapeAt = options.escapeAt;
    hints.frameLimit = options.frameLimit;
    StagedOutputs staged;
    CaptureSession session(options, outDir, hints, staged);
    stop_signals::onSecond([&] {
        // Discarded first, so that a run finishing on the first signal places nothing now.
        staged.discard();
        session.abandon();
    });
    std::string problem;
    const bool opened = staged.makeFolders(outDir, problem) && session.open(problem);
    if (!opened || chdir(dataDir.c_str()) != 0) {
        staged.discard();
        stop_signals::onSecond(nullptr);
        return failWith(opened ? "cannot enter the data folder " + dataDir : problem);
    }
    session.install();
    runShow(session.screen());
    std::fflush(stdout);

    const bool finished = session.finish(problem);
    const bool placed = finished && session.framesRun() > 0 && staged.place(problem);
    if (!placed) {
        staged.discard();
    }
    stop_signals::onSecond(nullptr);
    if (session.framesRun() == 0) {
        // The show has printed why (a data file it could not use) on its own streams.
        std::fprintf(stderr, "\nvyx-capture: the show stopped before its first frame\n");
        return EXIT_FAILED;
    }
    if (!placed) {
        return failWith(problem);
    }
    const double seconds = double(session.framesRun()) / double(options.fps);
    if (const int signal = session.stoppedBy(); signal != 0) {
        std::fprintf(stderr,
                     "vyx-capture: stopped by %s after frame %lld (%.2f s of show); "
                     "%lld frames written to %s\n",
                     stop_signals::name(signal), static_cast<long long>(session.framesRun() - 1),
                     seconds, static_cast<long long>(session.framesRun()), outDir.c_str());
        return 128 + signal;
    }
    for (double missed : session.missedTimes()) {
        std::fprintf(stderr, "vyx-capture: no frame at %g s: the show ended at %.2f s\n", missed,
                     seconds);
    }
    std::fprintf(stderr, "vyx-capture: %lld frames (%.2f s of show) written to %s\n",
                 static_cast<long long>(session.framesRun()), seconds, outDir.c_str());
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    // Before any other thread exists, so that none of them ever takes a stop signal.
    stop_signals::watch();
    // A vanished ffmpeg should be a write error we report, not a silent death.
    std::signal(SIGPIPE, SIG_IGN);

    const ParsedOptions parsed = parseOptions(std::vector<std::string>(argv + 1, argv + argc));
    CaptureOptions options = parsed.options;
    std::string usage = parsed.error;
    if (usage.empty() && !options.help) {
        usage = missingOutputMessage(options);
    }
    if (!usage.empty()) {
        std::fprintf(stderr, "vyx-capture: %s\nTry 'vyx-capture --help'.\n", usage.c_str());
        return EXIT_USAGE;
    }
    if (options.help) {
        std::fputs(helpText().c_str(), stdout);
        return 0;
    }

    const std::string dataDir =
        absolute(options.dataDir.empty() ? defaultDataDir() : options.dataDir);
    std::error_code error;
    if (!fs::is_directory(dataDir, error)) {
        return failWith("no data folder at " + dataDir);
    }
    const std::string outDir = absolute(options.outDir);
    resolveOutputs(options, outDir);
    if (const std::string problem = outputsProblem(options, outDir); !problem.empty()) {
        return failWith(problem);
    }
    if (const std::string problem = drawingProblem(options); !problem.empty()) {
        std::fprintf(stderr, "vyx-capture: %s\n", problem.c_str());
        return EXIT_USAGE;
    }
    return capture(options, dataDir, outDir);
}
