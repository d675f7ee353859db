// The program's entry: with no options the show as it always was, ending with
// status 0; options choose another way of taking the screen, or the data.
#include "cli/cli.h"

#include <cstdio>
#include <unistd.h>

int main(int argc, char** argv) {
    const ParsedShowOptions parsed =
        parseShowOptions(std::vector<std::string>(argv + 1, argv + argc));
    if (!parsed.error.empty()) {
        std::fprintf(stderr, "vyx: %s (see vyx --help)\n", parsed.error.c_str());
        return EXIT_BAD_OPTIONS;
    }
    if (parsed.options.help) {
        std::fputs(showHelpText(installedDataDir(VYX_DATA_FROM_EXECUTABLE)).c_str(), stdout);
        return 0;
    }
    if (parsed.options.version) {
        std::fputs(versionText("vyx").c_str(), stdout);
        return 0;
    }
    ShowStart start = parsed.options.start;
    // The show reads its data in the data folder; screenshots and the
    // frame-time log go where the viewer started it, as a video player's do.
    char here[4096];
    if (getcwd(here, sizeof here) != nullptr) {
        start.player.pictureDir = here;
        const std::string& log = start.player.frameTimesFile;
        if (!log.empty() && log[0] != '/') {
            start.player.frameTimesFile = std::string(here) + "/" + log;
        }
    }
    const std::string dataDir = chooseDataDir(parsed.options.dataDir, VYX_DATA_FROM_EXECUTABLE);
    std::string problem = dataFolderProblem(dataDir);
    if (problem.empty() && chdir(dataDir.c_str()) != 0) {
        problem = "cannot enter the data folder " + dataDir;
    }
    if (!problem.empty()) {
        std::fprintf(stderr, "vyx: %s\n", problem.c_str());
        return EXIT_BAD_OPTIONS;
    }
    const int status = runShow(start);
    // After the show's own message, which may end without a line feed.
    std::fflush(stdout);
    std::fputs(missingMusicHint("vyx").c_str(), stderr);
    return status;
}
