// The program's entry: with no options the show as it always was, ending with
// status 0; options choose another way of taking the screen, or the data.
#include "cli/cli.h"

#include "scene/scene.h"

#include <cstdio>
#include <unistd.h>

namespace {

// `path` from `here` when it is relative.
std::string fromFolder(const std::string& here, const std::string& path) {
    return path.empty() || path[0] == '/' ? path : here + "/" + path;
}

// The show's chapters, one a line, and where it ends; 1 after the show's own
// message when its music can't be read.
int listChapters() {
    if (!surveyMusic()) {
        std::fflush(stdout);
        std::fputs(missingMusicHint("vyx").c_str(), stderr);
        return 1;
    }
    const std::vector<Chapter>& chapters = showChapters();
    for (size_t i = 0; i < chapters.size(); ++i) {
        std::printf("scene %zu of %zu at %s (frame %lld): %s\n", i + 1, chapters.size(),
                    formatShowTime(gridFrameMs(chapters[i].frame) / 1000.0, 3).c_str(),
                    static_cast<long long>(chapters[i].frame),
                    sceneName(chapters[i].scene).c_str());
    }
    std::printf("the end at %s\n", formatShowTime(showLengthSeconds(), 3).c_str());
    return 0;
}

} // namespace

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
    char here[4096] = ".";
    if (getcwd(here, sizeof here) != nullptr) {
        start.player.pictureDir = here;
        start.player.frameTimesFile = fromFolder(here, start.player.frameTimesFile);
    }
    if (!parsed.options.screenshotDir.empty()) {
        start.player.pictureDir = fromFolder(here, parsed.options.screenshotDir);
    }
    if (!parsed.options.chapters) {
        if (const std::string problem = playerFilesProblem(start.player); !problem.empty()) {
            std::fprintf(stderr, "vyx: %s\n", problem.c_str());
            return EXIT_BAD_OPTIONS;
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
    if (parsed.options.chapters) {
        return listChapters();
    }
    const int status = runShow(start);
    // After the show's own message, which may end without a line feed.
    std::fflush(stdout);
    std::fputs(missingMusicHint("vyx").c_str(), stderr);
    return status;
}
