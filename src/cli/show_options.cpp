// vyx's command line: none for the show as it always was, or one way of
// taking the screen (a window, or the desktop as it is), where to start, how
// the player starts, the data folder, and --help, --version.
#include "cli/cli.h"

#include "platform/platform.h"

#include <cstdio>

namespace {

// The smallest fixed render scale: a quarter of the width and of the height.
constexpr double MIN_RENDER_SCALE = 0.25;
// Where --help's descriptions of the options begin.
constexpr size_t HELP_COLUMN = 18;

// The same WIDTHxHEIGHT form that --window takes: 320 and 240 give 320x240.
std::string sizeText(int width, int height) {
    return std::to_string(width) + "x" + std::to_string(height);
}

// Every option, each with what it sets in `options`; `mode` is the option
// that chose the display mode so far, to refuse a second one.
OptionTable optionTable(ShowOptions& options, std::string& mode) {
    // Only a different mode clashes. "--window --window=640x480" passes and the later size holds,
    // while "--window --desktop" is refused with a message that names --window.
    const auto chooseMode = [&mode](const std::string& name) -> std::string {
        if (!mode.empty() && mode != name) {
            return "can't be used with " + mode;
        }
        mode = name;
        return "";
    };
    // The rules run after this function has returned, so they may refer only to what the caller
    // owns: `options`, the player settings inside it and `mode`. Locals that a rule needs later,
    // such as chooseMode and `smallest`, are captured by copy.
    PlayerSettings& player = options.start.player;
    const std::string showSize = sizeText(SHOW_WIDTH, SHOW_HEIGHT);
    const std::string smallest = sizeText(MIN_WINDOW_WIDTH, MIN_WINDOW_HEIGHT);
    return {
        {"--window", "", "WxH",
         "play in a framed window, from " + smallest +
             " up to the desktop's size; without a size " + showSize +
             ", or on a smaller desktop the largest 4:3 window that fits it with its frame",
         {OptionValue::OPTIONAL,
          [&, chooseMode, smallest](const std::optional<std::string>& value) -> std::string {
              // The clash is looked for before the value is read, so "--desktop --window=abc"
              // complains about the two modes and not about the size.
              if (std::string clash = chooseMode("--window"); !clash.empty()) {
                  return clash;
              }
              ShowScreen window{DisplayMode::WINDOW}; // fitted to the desktop unless given
              window.sizeGiven = value.has_value();
              if (value && !parseSize(*value, window.width, window.height)) {
                  return "needs a size WIDTHxHEIGHT such as 1280x720, not " + quoted(*value);
              }
              // Either side alone can fail: 300x400 is refused for its width. Without a value the
              // default size passes this test, so `*value` is read only when there is one; a
              // smaller default would break that.
              if (window.width < MIN_WINDOW_WIDTH || window.height < MIN_WINDOW_HEIGHT) {
                  return "needs a size of at least " + smallest + ", not " + quoted(*value);
              }
              // Stored only once both checks have passed, so a refused size leaves the screen
              // settings as they were.
              options.start.screen = window;
              return "";
          }}},
        {"--desktop", "", "",
         "take the whole screen at the desktop's own resolution, without changing the display "
         "mode",
         {OptionValue::NONE,
          [&, chooseMode](const std::optional<std::string>&) -> std::string {
              if (std::string clash = chooseMode("--desktop"); !clash.empty()) {
                  return clash;
              }
              // The zeros are no size to use: in this mode the width and height come from the
              // desktop.
              options.start.screen = {DisplayMode::DESKTOP, 0, 0};
              return "";
          }}},
        {"--start", "", "TIME",
         "start the show at TIME, in seconds (200) or minutes and seconds (3:20)",
         valueOption([&](const std::string& value) -> std::string {
             // The time is parsed straight into the options, so a failure sets the start back to 0
             // whatever the parser left there. The other number options parse into a local and
             // store it last.
             if (!parseShowTime(value, options.start.startSeconds)) {
                 options.start.startSeconds = 0.0;
                 return "needs a time of the show, in seconds (200) or minutes and seconds "
                        "(3:20), not " +
                        quoted(value);
             }
             return "";
         })},
        {"--volume", "", "N",
         "play the sound at N % (0 to " + std::to_string(MAX_VOLUME) + ") of its level",
         valueOption([&](const std::string& value) -> std::string {
             int64_t percent = 0;
             // The range is tested on the 64-bit number, before it is narrowed. 4294967297 is
             // refused here; cut to a 32-bit int first, it would become 1 and pass.
             if (!parseWholeNumber(value, percent) || percent < 0 || percent > MAX_VOLUME) {
                 return "needs a whole number " + rangeText(0, MAX_VOLUME) + ", not " +
                        quoted(value);
             }
             player.volume = int(percent);
             return "";
         })},
        {"--mute", "", "", "start without sound (m brings it back)",
         flagOption([&] { player.muted = true; })},
        {"--loop", "", "",
         "when the music is over, play the show again from the start, until asked to end",
         flagOption([&] { player.loop = true; })},
        {"--render-scale", "", "auto|FACTOR",
         "draw the 3D picture at FACTOR (0.25 to 1) of its width and height and stretch it "
         "over the picture; auto (the default) draws it smaller only where the picture is "
         "larger than " +
             showSize + " and frames would miss the display's refresh",
         valueOption([&](const std::string& value) -> std::string {
             // The word is tried before the number. RENDER_SCALE_AUTO lies outside the factors
             // accepted below, so no typed factor can be mistaken for it.
             if (value == "auto") {
                 player.renderScale = RENDER_SCALE_AUTO;
                 return "";
             }
             double factor = 0.0;
             // Both ends are accepted: 0.25 and 1 pass, 0.2 and 1.5 do not.
             if (!parseDecimal(value, factor) || factor < MIN_RENDER_SCALE || factor > 1.0) {
                 return "needs auto or a factor from 0.25 to 1, not " + quoted(value);
             }
             player.renderScale = factor;
             return "";
         })},
        {"--frame-times", "", "FILE",
         "write each frame's number, show time, length in milliseconds and render scale to "
         "FILE when the show is over; FILE is made before the show starts",
         valueOption([&](const std::string& file) -> std::string {
             // An empty path stands for no log at all, so it can't be taken as a value. A relative
             // FILE is kept as written; main joins it to the starting folder before it enters the
             // data folder.
             if (file.empty()) {
                 return "needs a file";
             }
             player.frameTimesFile = file;
             return "";
         })},
        {"--screenshot-dir", "", "DIR",
         "save screenshots (s) in DIR, which must take files; by default the folder vyx was "
         "started in",
         valueOption([&](const std::string& dir) -> std::string {
             // main reads an empty string as "option not given" and would silently use the
             // starting folder.
             if (dir.empty()) {
                 return "needs a folder";
             }
             options.screenshotDir = dir;
             return "";
         })},
        {"--chapters", "", "",
         "list the show's chapters, the scenes one after another with the time each begins at, "
         "and end",
         flagOption([&] { options.chapters = true; })},
        {"--data", "", "DIR",
         "read the data files (zove.ogg, the pictures, font.txt, the models) from DIR",
         valueOption([&](const std::string& dir) -> std::string {
             // Refused for the same reason: chooseDataDir takes an empty folder as leave to choose
             // one itself.
             if (dir.empty()) {
                 return "needs a folder";
             }
             options.dataDir = dir;
             return "";
         })},
        {"--help", "-h", "", "this text", flagOption([&] { options.help = true; })},
        {"--version", "", "", "the version", flagOption([&] { options.version = true; })},
    };
}

// The usage line: every option of the table with its value, wrapped under
// the program's name.
std::string usageText(const OptionTable& table) {
    constexpr size_t WIDTH = 79;
    const std::string lead = "Usage: vyx";
    std::string usage = lead;
    size_t lineLength = usage.size();
    for (const Option& option : table) {
        // These two stay out of the usage line only; showHelpText hands the whole table to
        // optionsHelp.
        if (option.name == "--help" || option.name == "--version") {
            continue;
        }
        std::string word = "[" + option.name;
        // The brackets show how the value is written: [--window[=WxH]] takes it only after "=",
        // while [--start TIME] needs one.
        if (option.rule.value == OptionValue::OPTIONAL) {
            word += "[=" + option.valueName + "]";
        } else if (!option.valueName.empty()) {
            word += " " + option.valueName;
        }
        word += "]";
        // The 1 is the space before the word, and a line of exactly 79 still fits. In the order
        // listed above, the words up to [--mute] bring the first line to 76; [--loop] would make
        // it 85, so it opens the next line.
        if (lineLength + 1 + word.size() > WIDTH) {
            // The indent is as long as the lead, so wrapped options line up under the first one.
            usage += "\n" + std::string(lead.size(), ' ');
            lineLength = lead.size();
        }
        usage += " " + word;
        lineLength += 1 + word.size();
    }
    return usage + "\n";
}

} // namespace

ParsedShowOptions parseShowOptions(const std::vector<std::string>& args) {
    ParsedShowOptions parsed;
    // Set before the rules run, so that --render-scale can replace it.
    parsed.options.start.player.renderScale = RENDER_SCALE_AUTO;
    std::string mode;
    // The rules write into `parsed.options` and `mode`, which both outlive the table. After a
    // mistake the options may be partly filled in, so callers look at `error` first, as main does.
    parsed.error = applyOptions(args, optionTable(parsed.options, mode));
    return parsed;
}

std::vector<std::string> showOptionNames() {
    // The table's rules need something to refer to, though the names don't depend on it.
    ShowOptions unused;
    std::string mode;
    return optionNames(optionTable(unused, mode));
}

std::string showHelpText(const std::string& installedDir) {
    ShowOptions unused;
    std::string mode;
    // Built by the same function that parsing uses, so a new option reaches the help without
    // further work here.
    const OptionTable table = optionTable(unused, mode);
    std::string keys;
    for (const platform::KeyHelp& key : platform::KEY_HELP) {
        char line[128];
        // Two spaces, 14 for the keys and two more put the meaning at HELP_COLUMN, in line with
        // the options below. The buffer leaves 108 characters for a meaning; a longer one would be
        // cut and lose its line feed.
        std::snprintf(line, sizeof line, "  %-14s  %s\n", key.keys, key.meaning);
        keys += line;
    }
    return usageText(table) +
           "Plays the vyx show: one piece of music and, in step with its beat, coiling\n"
           "rows of cubes, a lit logo and a scroller of letter cubes. It lasts until the\n"
           "picture has faded out after the music, and the time over the picture counts\n"
           "to there.\n" +
           dataFolderRule(installedDir) +
           "\n"
           "Keys:\n" +
           keys +
           "Closing the window does what Escape does. For a moment after a key the\n"
           "time of the show is written over the picture.\n"
           "\n"
           "With no option the show takes the whole screen at " +
           sizeText(SHOW_WIDTH, SHOW_HEIGHT) +
           ", switching the\n"
           "display to that mode.\n" +
           optionsHelp(table, HELP_COLUMN) +
           "The picture keeps its 4:3 shape, with black bars beside or above it.\n"
           "\n"
           "Exit status: 0 after the show, or after a start-up failure it has reported;\n" +
           std::to_string(EXIT_BAD_OPTIONS) + " for a mistake in the options.\n";
}

std::string versionText(const std::string& program) {
    // VYX_VERSION must be a string literal, since it is joined to its neighbours at compile time.
    return program + " " VYX_VERSION "\n";
}
