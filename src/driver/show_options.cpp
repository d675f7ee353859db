// vyx's command line: none for the show as it always was, or one way of
// taking the screen (a window, or the desktop as it is), the data folder, and
// --help, --version.
#include "driver/driver.h"

namespace {

// The option that chose the display mode so far, to refuse a second one.
struct ModeChoice {
    std::string option;

    // Returns an empty string when the mode is accepted, otherwise the complaint, leaving the
    // first choice in place. Repeating the same option is no clash, so --window followed by
    // --window=800x600 passes and the later size replaces the earlier.
    std::string choose(const std::string& name) {
        if (!option.empty() && option != name) {
            return "can't be used with " + option;
        }
        option = name;
        return "";
    }
};

} // namespace

// The handlers in the table write into parsed and mode by reference, so the table must not outlive
// this call. On an error the options may be partly filled in; main therefore looks at error before
// it uses any of them.
ParsedShowOptions parseShowOptions(const std::vector<std::string>& args) {
    ParsedShowOptions parsed;
    ShowOptions& options = parsed.options;
    ModeChoice mode;
    const OptionTable table = {
        {"--help", flagOption([&] { options.help = true; })},
        {"-h", flagOption([&] { options.help = true; })},
        {"--version", flagOption([&] { options.version = true; })},
        {"--data", valueOption([&](const std::string& dir) -> std::string {
             // An empty folder has to be refused here, because main reads an empty dataDir as
             // --data not given and would quietly fall back to the installed folder.
             if (dir.empty()) {
                 return "needs a folder";
             }
             options.dataDir = dir;
             return "";
         })},
        {"--window",
         {OptionValue::OPTIONAL,
          [&](const std::optional<std::string>& value) -> std::string {
              // The clash is checked before the size is read, so --desktop --window=abc complains
              // of the two modes and not of the size.
              if (std::string clash = mode.choose("--window"); !clash.empty()) {
                  return clash;
              }
              // Built apart and stored only once every check has passed, so a refused size leaves
              // options.screen untouched.
              ShowScreen window{DisplayMode::WINDOW}; // fitted to the desktop unless given
              window.sizeGiven = value.has_value();
              if (value && !parseSize(*value, window.width, window.height)) {
                  return "needs a size WIDTHxHEIGHT such as 1280x720, not " + quoted(*value);
              }
              // One short side is enough to refuse: 800x200 fails on its height. Without a value
              // the sizes are ShowScreen's own defaults, which must stay at or above the minimum,
              // since the message reads *value. The message spells the limits out, so it has to
              // change along with the constants.
              if (window.width < MIN_WINDOW_WIDTH || window.height < MIN_WINDOW_HEIGHT) {
                  return "needs a size of at least 320x240, not " + quoted(*value);
              }
              options.screen = window;
              return "";
          }}},
        {"--start", valueOption([&](const std::string& value) -> std::string {
             // The start goes back to 0 on a refusal, whatever the parser may have left in it.
             // Both forms end up as seconds: 3:20 is 3 * 60 + 20 = 200.
             if (!parseShowTime(value, options.startSeconds)) {
                 options.startSeconds = 0.0;
                 return "needs a time of the show, in seconds (200) or minutes and seconds "
                        "(3:20), not " +
                        quoted(value);
             }
             return "";
         })},
        {"--desktop",
         {OptionValue::NONE,
          [&](const std::optional<std::string>&) -> std::string {
              if (std::string clash = mode.choose("--desktop"); !clash.empty()) {
                  return clash;
              }
              // The zeros are placeholders: for this mode windowSize in show.cpp puts the
              // desktop's width and height in their place, or fails when they are unknown.
              options.screen = {DisplayMode::DESKTOP, 0, 0};
              return "";
          }}},
    };
    parsed.error = applyOptions(args, table);
    return parsed;
}

// Apart from the data folder's rule the text is fixed, so a change to the options table, the
// smallest window or the exit statuses must be made here by hand too.
std::string showHelpText(const std::string& installedDir) {
    return "Usage: vyx [--window[=WIDTHxHEIGHT] | --desktop] [--start TIME] [--data DIR]\n"
           "Plays the vyx show: one piece of music and, in step with its beat, coiling\n"
           "rows of cubes, a lit logo and a scroller of letter cubes.\n" +
           dataFolderRule(installedDir) +
           "\n"
           "Keys:\n"
           "  Escape          fade picture and sound out and end the show (closing the\n"
           "                  window does the same)\n"
           "  Space           pause, and go on again\n"
           "  Left, Right     jump 10 seconds back or forward\n"
           "  Home            go back to the start\n"
           "\n"
           "With no option the show takes the whole screen at 1024x768, switching the\n"
           "display to that mode.\n"
           "  --window[=WxH]  play in a framed window, from 320x240 up to the desktop's\n"
           "                  size; without a size 1024x768, or on a smaller desktop the\n"
           "                  largest 4:3 window that fits it with its frame\n"
           "  --desktop       take the whole screen at the desktop's own resolution,\n"
           "                  without changing the display mode\n"
           "  --start TIME    start the show at TIME, in seconds (200) or minutes and\n"
           "                  seconds (3:20)\n"
           "  --data DIR      read the data files (zove.ogg, the pictures, font.txt, the\n"
           "                  models) from DIR\n"
           "  --help          this text\n"
           "  --version       the version\n"
           "The picture keeps its 4:3 shape, with black bars beside or above it.\n"
           "\n"
           "Exit status: 0 after the show, or after a start-up failure it has reported;\n"
           "2 for a mistake in the options.\n";
}

// VYX_VERSION is joined to its neighbours at compile time, so it must be defined as a quoted
// string literal.
std::string showVersionText() {
    return "vyx " VYX_VERSION "\n";
}
