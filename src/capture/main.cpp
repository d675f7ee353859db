// vyx-capture: runs the very show of vyx on the headless host and writes what
// it shows and plays to files. Here: the checks of folders and files that
// need the working directory, the run itself, and the exit status.
#include "capture/capture_session.h"
#include "capture/options.h"

#include "driver/driver.h"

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

// The working directory when it holds the music, otherwise the checkout's data/.
std::string defaultDataDir() {
    std::error_code error;
    return fs::is_regular_file("zove.ogg", error) ? "." : VYX_CAPTURE_DATA_DIR;
}

// The music's length in seconds for the progress estimate; negative when it
// can't be read (the show reports that itself).
double musicSeconds(const std::string& dataDir) {
    OggVorbis_File decoder;
    if (ov_fopen((dataDir + "/zove.ogg").c_str(), &decoder) != 0) {
        return -1.0;
    }
    const double seconds = ov_time_total(&decoder, -1);
    ov_clear(&decoder);
    return seconds >= 0.0 ? seconds : -1.0;
}

// Makes the output folder; empty on success, otherwise why it can't be used.
std::string prepareOutDir(const std::string& outDir) {
    std::error_code createError, checkError;
    fs::create_directories(outDir, createError);
    if (!fs::is_directory(outDir, checkError)) {
        return "cannot create the output folder " + outDir +
               (createError ? ": " + createError.message() : ": a file of that name is in the way");
    }
    if (access(outDir.c_str(), W_OK | X_OK) != 0) {
        return "the output folder " + outDir + " is not writable";
    }
    return "";
}

// `path` with links and dots resolved as far as it exists; the filesystem
// calls here report through error codes, never by throwing.
std::string canonical(const std::string& path) {
    std::error_code error;
    const fs::path resolved = fs::weakly_canonical(path, error);
    return error ? path : resolved.string();
}

std::string absolute(const std::string& path) {
    std::error_code error;
    const fs::path resolved = fs::absolute(path, error);
    return error ? path : resolved.lexically_normal().string();
}

// Two outputs naming one file would overwrite each other.
std::string sameFileProblem(const CaptureOptions& options, const std::string& outDir) {
    const struct {
        const char* option;
        const std::string& file;
    } outputs[] = {
        {"--wav", options.wavFile}, {"--mp4", options.mp4File}, {"--trace", options.traceFile}};
    for (size_t i = 0; i < std::size(outputs); ++i) {
        for (size_t j = i + 1; j < std::size(outputs); ++j) {
            if (!outputs[i].file.empty() && !outputs[j].file.empty() &&
                canonical(outputPath(outDir, outputs[i].file)) ==
                    canonical(outputPath(outDir, outputs[j].file))) {
                return std::string(outputs[i].option) + " and " + outputs[j].option +
                       " name the same file";
            }
        }
    }
    return "";
}

} // namespace

int main(int argc, char** argv) {
    // A vanished ffmpeg should be a write error we report, not a silent death.
    std::signal(SIGPIPE, SIG_IGN);

    const ParsedOptions parsed = parseOptions(std::vector<std::string>(argv + 1, argv + argc));
    if (!parsed.error.empty()) {
        std::fprintf(stderr, "vyx-capture: %s\nTry 'vyx-capture --help'.\n", parsed.error.c_str());
        return EXIT_USAGE;
    }
    const CaptureOptions& options = parsed.options;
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
    if (const std::string problem = prepareOutDir(outDir); !problem.empty()) {
        return failWith(problem);
    }
    if (const std::string problem = sameFileProblem(options, outDir); !problem.empty()) {
        return failWith(problem);
    }

    ShowLengthHints hints;
    hints.fps = options.fps;
    hints.musicSeconds = musicSeconds(dataDir);
    hints.escapeAt = options.escapeAt;
    hints.frameLimit = options.frameLimit;
    CaptureSession session(options, outDir, hints);
    std::string problem;
    if (!session.open(problem)) {
        return failWith(problem);
    }
    if (chdir(dataDir.c_str()) != 0) {
        return failWith("cannot enter the data folder " + dataDir);
    }
    session.install();
    runShow();
    std::fflush(stdout);

    const bool finished = session.finish(problem);
    if (session.framesRun() == 0) {
        // The show has printed why (a data file it could not use) on its own streams.
        std::fprintf(stderr, "\nvyx-capture: the show stopped before its first frame\n");
        return EXIT_FAILED;
    }
    if (!finished) {
        return failWith(problem);
    }
    for (double seconds : session.missedTimes()) {
        std::fprintf(stderr, "vyx-capture: no frame at %g s: the show ended at %.2f s\n", seconds,
                     double(session.framesRun()) / double(options.fps));
    }
    std::fprintf(stderr, "vyx-capture: %lld frames (%.2f s of show) written to %s\n",
                 static_cast<long long>(session.framesRun()),
                 double(session.framesRun()) / double(options.fps), outDir.c_str());
    return 0;
}
