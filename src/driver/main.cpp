// The program's entry: with no options the show as it always was, ending with
// status 0; options choose another way of taking the screen.
#include "driver/driver.h"

#include <cstdio>

int main(int argc, char** argv) {
    const ParsedShowOptions parsed =
        parseShowOptions(std::vector<std::string>(argv + 1, argv + argc));
    if (!parsed.error.empty()) {
        std::fprintf(stderr, "vyx: %s (see vyx --help)\n", parsed.error.c_str());
        return EXIT_BAD_OPTIONS;
    }
    if (parsed.options.help) {
        std::fputs(showHelpText().c_str(), stdout);
        return 0;
    }
    if (parsed.options.version) {
        std::fputs(showVersionText().c_str(), stdout);
        return 0;
    }
    return runShow(parsed.options.screen);
}
