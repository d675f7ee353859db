// vyx-capture: runs the very show of vyx on the headless host and writes what
// it shows and plays to files. Here: the process around the capture library,
// its stop signals, its messages and its exit status.
#include "capture/capture_session.h"
#include "capture/host_setup.h"
#include "capture/options.h"
#include "capture/output_plan.h"
#include "capture/progress.h"
#include "capture/stop_signals.h"

#include "cli/cli.h"
#include "music/music.h"

#include <csignal>
#include <cstdio>
#include <optional>
#include <unistd.h>

namespace {

constexpr int EXIT_FAILED = 1;

int failWith(const std::string& message) {
    std::fprintf(stderr, "vyx-capture: %s\n", message.c_str());
    return EXIT_FAILED;
}

// Empty when the times asked for fit together and the show can start at
// --start; otherwise why not. A music file that can't be read is the show's
// to report.
std::string startOptionsProblem(const CaptureOptions& options,
                                const std::optional<double>& music) {
    if (std::string problem = timesProblem(options); !problem.empty()) {
        return problem;
    }
    return music ? startProblem(options.startSeconds, *music) : "";
}

// The capture from its first file to its last: a run that fails, whether the
// show could not start or an output could not be written, takes its files
// (and the folders it made) away again.
int capture(const CaptureOptions& options, const std::string& dataDir, const OutputPlan& plan) {
    const std::string& outDir = plan.outDir();
    ShowLengthHints hints;
    hints.fps = options.fps;
    hints.musicSeconds = musicFileSeconds(dataDir + "/" + MUSIC_FILE).value_or(-1.0);
    hints.escapeAt = options.escapeAt;
    hints.frameLimit = options.frameLimit;
    hints.startFrame = frameAt(options.startSeconds);
    StagedOutputs staged;
    CaptureSession session(options, plan, hints, staged);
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
    if (!session.writeChapters(problem)) {
        staged.discard();
        stop_signals::onSecond(nullptr);
        return failWith(problem);
    }
    session.install();
    runShow({session.screen(), options.startSeconds, {}});
    std::fflush(stdout);

    const bool finished = session.finish(problem);
    const bool placed = finished && session.framesRun() > 0 && staged.place(problem);
    if (!placed) {
        staged.discard();
    }
    stop_signals::onSecond(nullptr);
    if (session.framesRun() == 0) {
        // The show has printed why (a data file it could not use) on its own streams.
        std::fflush(stdout);
        std::fputs(missingMusicHint("vyx-capture").c_str(), stderr);
        std::fprintf(stderr, "\nvyx-capture: the show stopped before its first frame\n");
        return EXIT_FAILED;
    }
    if (!placed) {
        return failWith(problem);
    }
    const double seconds = double(session.framesRun()) / double(options.fps);
    const long long written = static_cast<long long>(session.framesRun() - session.startFrame());
    if (const int signal = session.stoppedBy(); signal != 0) {
        std::fprintf(stderr,
                     "vyx-capture: stopped by %s after frame %lld (%.2f s of show); "
                     "%lld frames written to %s\n",
                     stop_signals::name(signal), static_cast<long long>(session.framesRun() - 1),
                     seconds, written, outDir.c_str());
        return 128 + signal;
    }
    for (double missed : plan.missedTimes(session.framesRun())) {
        std::fprintf(stderr, "vyx-capture: no frame at %g s: the show ended at %.2f s\n", missed,
                     seconds);
    }
    if (session.startFrame() > 0) {
        std::fprintf(stderr, "vyx-capture: %lld frames (%.2f s to %.2f s of show) written to %s\n",
                     written, double(session.startFrame()) / double(options.fps), seconds,
                     outDir.c_str());
    } else {
        std::fprintf(stderr, "vyx-capture: %lld frames (%.2f s of show) written to %s\n", written,
                     seconds, outDir.c_str());
    }
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    // Before any other thread exists, so that none of them ever takes a stop signal.
    stop_signals::watch();
    // A vanished ffmpeg should be a write error we report, not a silent death.
    std::signal(SIGPIPE, SIG_IGN);

    const ParsedOptions parsed = parseOptions(std::vector<std::string>(argv + 1, argv + argc));
    const CaptureOptions& options = parsed.options;
    std::string usage = parsed.error;
    if (usage.empty() && !options.help && !options.version) {
        usage = missingOutputMessage(options);
    }
    if (!usage.empty()) {
        std::fprintf(stderr, "vyx-capture: %s\nTry 'vyx-capture --help'.\n", usage.c_str());
        return EXIT_BAD_OPTIONS;
    }
    if (options.help) {
        std::fputs(helpText(installedDataDir(VYX_DATA_FROM_EXECUTABLE)).c_str(), stdout);
        return 0;
    }
    if (options.version) {
        std::fputs(versionText("vyx-capture").c_str(), stdout);
        return 0;
    }

    const std::string dataDir =
        absolutePath(chooseDataDir(options.dataDir, VYX_DATA_FROM_EXECUTABLE));
    if (const std::string problem = dataFolderProblem(dataDir); !problem.empty()) {
        std::fprintf(stderr, "vyx-capture: %s\n", problem.c_str());
        return EXIT_BAD_OPTIONS;
    }
    const OutputPlan plan(options);
    if (const std::string problem = plan.problem(); !problem.empty()) {
        return failWith(problem);
    }
    // The drawing check sets the host's clock up, which --start's check then reads.
    for (const std::string& problem :
         {drawingProblem(options), startOptionsProblem(options, musicFileSeconds(dataDir + "/" + MUSIC_FILE))}) {
        if (!problem.empty()) {
            std::fprintf(stderr, "vyx-capture: %s\n", problem.c_str());
            return EXIT_BAD_OPTIONS;
        }
    }
    return capture(options, dataDir, plan);
}
