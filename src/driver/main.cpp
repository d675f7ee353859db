// The program's entry: with no options the show as it always was, ending with
// status 0; options choose another way of taking the screen, or the data.
#include "driver/driver.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <unistd.h>

int main(int argc, char** argv) {
    const ParsedShowOptions parsed =
        parseShowOptions(std::vector<std::string>(argv + 1, argv + argc));
    if (!parsed.error.empty()) {
        std::fprintf(stderr, "vyx: %s (see vyx --help)\n", parsed.error.c_str());
        return EXIT_BAD_OPTIONS;
    }
    // An installed vyx plays the data installed with it from any folder; one
    // run from its build tree reads the working folder, as the show always has.
    const std::string dataDir = parsed.options.dataDir.empty()
                                    ? installedDataDir(VYX_DATA_FROM_EXECUTABLE)
                                    : parsed.options.dataDir;
    if (parsed.options.help) {
        std::fputs(showHelpText(dataDir).c_str(), stdout);
        return 0;
    }
    if (parsed.options.version) {
        std::fputs(showVersionText().c_str(), stdout);
        return 0;
    }
    if (!dataDir.empty() && chdir(dataDir.c_str()) != 0) {
        std::fprintf(stderr, "vyx: cannot read the data folder %s: %s\n", dataDir.c_str(),
                     std::strerror(errno));
        return EXIT_BAD_OPTIONS;
    }
    return runShow(parsed.options.screen, parsed.options.startSeconds);
}
