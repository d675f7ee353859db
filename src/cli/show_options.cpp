// vyx's command line: none for the show as it always was, or one way of
// taking the screen (a window, or the desktop as it is), where to start, how
// the player starts, the data folder, and --help, --version.
#include "cli/cli.h"

#include "platform/platform.h"

#include <cstdio>
#include <cstdlib>

namespace {

// The smallest fixed render scale: a quarter of the width and of the height.
constexpr double MIN_RENDER_SCALE = 0.25;

// The option that chose the display mode so far, to refuse a second one.
struct ModeChoice {
    std::string option;

    std::string choose(const std::string& name) {
        if (!option.empty() && option != name) {
            return "can't be used with " + option;
        }
        option = name;
        return "";
    }
};

} // namespace

ParsedShowOptions parseShowOptions(const std::vector<std::string>& args) {
    ParsedShowOptions parsed;
    ShowOptions& options = parsed.options;
    options.start.player.renderScale = RENDER_SCALE_AUTO;
    ModeChoice mode;
    const OptionTable table = {
        {"--help", flagOption([&] { options.help = true; })},
        {"-h", flagOption([&] { options.help = true; })},
        {"--version", flagOption([&] { options.version = true; })},
        {"--data", valueOption([&](const std::string& dir) -> std::string {
             if (dir.empty()) {
                 return "needs a folder";
             }
             options.dataDir = dir;
             return "";
         })},
        {"--window",
         {OptionValue::OPTIONAL,
          [&](const std::optional<std::string>& value) -> std::string {
              if (std::string clash = mode.choose("--window"); !clash.empty()) {
                  return clash;
              }
              ShowScreen window{DisplayMode::WINDOW}; // fitted to the desktop unless given
              window.sizeGiven = value.has_value();
              if (value && !parseSize(*value, window.width, window.height)) {
                  return "needs a size WIDTHxHEIGHT such as 1280x720, not " + quoted(*value);
              }
              if (window.width < MIN_WINDOW_WIDTH || window.height < MIN_WINDOW_HEIGHT) {
                  return "needs a size of at least 320x240, not " + quoted(*value);
              }
              options.start.screen = window;
              return "";
          }}},
        {"--start", valueOption([&](const std::string& value) -> std::string {
             if (!parseShowTime(value, options.start.startSeconds)) {
                 options.start.startSeconds = 0.0;
                 return "needs a time of the show, in seconds (200) or minutes and seconds "
                        "(3:20), not " +
                        quoted(value);
             }
             return "";
         })},
        {"--volume", valueOption([&](const std::string& value) -> std::string {
             int64_t percent = 0;
             if (!parseWholeNumber(value, percent) || percent < 0 || percent > 100) {
                 return "needs a whole number from 0 to 100, not " + quoted(value);
             }
             options.start.player.volume = int(percent);
             return "";
         })},
        {"--mute", flagOption([&] { options.start.player.muted = true; })},
        {"--loop", flagOption([&] { options.start.player.loop = true; })},
        {"--render-scale", valueOption([&](const std::string& value) -> std::string {
             if (value == "auto") {
                 options.start.player.renderScale = RENDER_SCALE_AUTO;
                 return "";
             }
             double factor = 0.0;
             if (!parseDecimal(value, factor) || factor < MIN_RENDER_SCALE || factor > 1.0) {
                 return "needs auto or a factor from 0.25 to 1, not " + quoted(value);
             }
             options.start.player.renderScale = factor;
             return "";
         })},
        {"--frame-times", valueOption([&](const std::string& file) -> std::string {
             if (file.empty()) {
                 return "needs a file";
             }
             options.start.player.frameTimesFile = file;
             return "";
         })},
        {"--desktop",
         {OptionValue::NONE,
          [&](const std::optional<std::string>&) -> std::string {
              if (std::string clash = mode.choose("--desktop"); !clash.empty()) {
                  return clash;
              }
              options.start.screen = {DisplayMode::DESKTOP, 0, 0};
              return "";
          }}},
    };
    parsed.error = applyOptions(args, table);
    return parsed;
}

std::string showHelpText(const std::string& installedDir) {
    std::string keys;
    for (const platform::KeyHelp& key : platform::KEY_HELP) {
        char line[128];
        std::snprintf(line, sizeof line, "  %-14s  %s\n", key.keys, key.meaning);
        keys += line;
    }
    return "Usage: vyx [--window[=WIDTHxHEIGHT] | --desktop] [--start TIME] [--volume N]\n"
           "           [--mute] [--loop] [--render-scale auto|FACTOR] [--frame-times FILE]\n"
           "           [--data DIR]\n"
           "Plays the vyx show: one piece of music and, in step with its beat, coiling\n"
           "rows of cubes, a lit logo and a scroller of letter cubes.\n" +
           dataFolderRule(installedDir) +
           "\n"
           "Keys:\n" +
           keys +
           "Closing the window does what Escape does. For a moment after a key the\n"
           "time of the show is written over the picture.\n"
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
           "  --volume N      play the sound at N % (0 to 100) of its level\n"
           "  --mute          start without sound (m brings it back)\n"
           "  --loop          when the music is over, play the show again from the start,\n"
           "                  until asked to end\n"           "  --render-scale auto|FACTOR\n"
           "                  draw the 3D picture at FACTOR (0.25 to 1) of its width and\n"
           "                  height and stretch it over the picture; auto (the default)\n"
           "                  draws it smaller only where the picture is larger than\n"
           "                  1024x768 and frames would miss the display's refresh\n"
           "  --frame-times FILE\n"
           "                  write each frame's number, show time, length in milliseconds\n"
           "                  and render scale to FILE when the show is over\n"
           "  --data DIR      read the data files (zove.ogg, the pictures, font.txt, the\n"
           "                  models) from DIR\n"
           "  --help          this text\n"
           "  --version       the version\n"
           "The picture keeps its 4:3 shape, with black bars beside or above it.\n"
           "\n"
           "Exit status: 0 after the show, or after a start-up failure it has reported;\n"
           "2 for a mistake in the options.\n";
}

std::string versionText(const std::string& program) {
    return program + " " VYX_VERSION "\n";
}
