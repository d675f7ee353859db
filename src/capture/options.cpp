// Parsing of vyx-capture's options into CaptureOptions, with one message per
// mistake that names the option and the word it could not use.
#include "capture/options.h"

#include "capture/frame_pixels.h"
#include "capture/output_plan.h"
#include "cli/cli.h"

#include <algorithm>
#include <cmath>
#include <string_view>

namespace {

// The range allows both ends. The help text of --fps takes its limit from this constant, but the
// message for a refused value spells out "from 1 to 1000", so the two must change together. The
// messages of --crf, --samples, --supersample and --size spell out their limits in the same way.
constexpr int MAX_FPS = 1000;
// x264's scale: 0 lossless, 51 the smallest file.
constexpr int MAX_CRF = 51;
// x264's presets, fastest first.
constexpr std::string_view X264_PRESETS[] = {"ultrafast", "superfast", "veryfast", "faster",
                                             "fast",      "medium",    "slow",     "slower",
                                             "veryslow",  "placebo"};
// Far above what any GL offers; the GL itself refuses a count it lacks.
constexpr int MAX_SAMPLES = 64;
// The fast smooth picture: of the ways measured at 1920x1080 (bench/capture),
// the one whose edges and lines come closest to supersampling's for the
// least time; an edge filter over the plain frame cost less but left lines
// as jagged as they were.
constexpr int SMOOTH_SAMPLES = 4;
// The picture's size: even, for the video's colour format, which halves both.
constexpr int MIN_SIDE = 16;
constexpr int MAX_SIDE = 16384;
// A day of show time is far past any show, and keeps every frame number exact.
constexpr double MAX_SECONDS = 24.0 * 60.0 * 60.0;

// Shared by --preset's help and its error message, so both follow X264_PRESETS. The separator goes
// before each name but the first: "ultrafast, superfast, ...".
std::string presetList() {
    std::string list;
    for (std::string_view preset : X264_PRESETS) {
        list += (list.empty() ? "" : ", ") + std::string(preset);
    }
    return list;
}

// How a time may be written, for the message of every option that takes one.
constexpr const char* TIME_FORMS = "in seconds (200) or minutes and seconds (3:20)";

// A time of the show as vyx's --start takes it, at most a day.
bool parseTime(const std::string& text, double& seconds) {
    // Parsed into a local first, so a refused text leaves the caller's `seconds` as it was.
    // Exactly 86400 seconds still passes, since only a larger value is refused.
    double value = 0.0;
    if (!parseShowTime(text, value) || value > MAX_SECONDS) {
        return false;
    }
    seconds = value;
    return true;
}

// The message of an option whose value is not a time of the show up to a day.
std::string notATime(const std::string& text) {
    return std::string("needs a time of the show up to a day, ") + TIME_FORMS + ", not " +
           quoted(text);
}

// `low` and `high` are both allowed. `store` runs only after the range test, which is what lets
// callers such as --fps and --crf narrow the value to int without losing anything.
OptionRule wholeNumber(int64_t low, int64_t high, const char* what,
                       std::function<void(int64_t)> store) {
    // The rule stays in the table after this call returns, so it captures by value. For `what`
    // that copies just the pointer, so the text must outlive the table, as a string literal does.
    return valueOption([=](const std::string& text) -> std::string {
        int64_t value = 0;
        if (!parseWholeNumber(text, value) || value < low || value > high) {
            return std::string("needs ") + what + ", not " + quoted(text);
        }
        store(value);
        return "";
    });
}

// A file or folder name, which may be anything but empty.
OptionRule name(std::string& field, const char* what) {
    // An empty word is refused because an empty file field means that the output was not asked
    // for: asks() tests just that, so --wav "" would otherwise be dropped in silence. `field` is
    // captured by reference and written when the option is applied, so the CaptureOptions that
    // holds it must outlive the rule.
    return valueOption([&field, what](const std::string& text) -> std::string {
        if (text.empty()) {
            return std::string("needs ") + what;
        }
        field = text;
        return "";
    });
}

// The tests go from form to range to parity, and nothing is stored until all have passed. For
// example 1921x1080 has the right form and range but stops at its odd width, while 8x9 is refused
// for its range first.
std::string setSize(const std::string& text, CaptureOptions& options) {
    int width = 0, height = 0;
    if (!parseSize(text, width, height)) {
        return "needs a size WIDTHxHEIGHT such as 1920x1080, not " + quoted(text);
    }
    if (width < MIN_SIDE || height < MIN_SIDE || width > MAX_SIDE || height > MAX_SIDE) {
        return "needs a size from 16x16 to 16384x16384, not " + quoted(text);
    }
    if (width % 2 != 0 || height % 2 != 0) {
        return "needs an even width and height (the video's colour format halves them), not " +
               quoted(text);
    }
    options.width = width;
    options.height = height;
    return "";
}

// Splits the text at its commas and stores the list only if each item is a time. In "200,3:20" the
// first comma is at 3, so the first item is "200" and the next search starts at 4; it finds no
// comma, and the rest, "3:20", is the last item. Both mean 200 seconds and both are kept here;
// OutputPlan merges times that land on the same frame.
std::string setPngTimes(const std::string& text, CaptureOptions& options) {
    std::vector<double> times;
    size_t start = 0;
    for (;;) {
        const size_t comma = text.find(',', start);
        const std::string item =
            text.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
        double seconds = 0.0;
        if (!parseTime(item, seconds)) {
            return std::string("needs times of the show up to a day, ") + TIME_FORMS +
                   ", separated by commas, not " + quoted(item);
        }
        times.push_back(seconds);
        if (comma == std::string::npos) {
            break;
        }
        start = comma + 1;
    }
    // Assigned, not appended, so a repeated --png-times replaces the earlier list.
    options.pngTimes = times;
    return "";
}

// The option of an output's file, from its description.
Option outputOption(const OutputDescription& output, CaptureOptions& o) {
    // `output.file` must not be null: o.*output.file follows it to the field of this `o` that the
    // rule will write to.
    return {output.options[0], "", "FILE", output.help, name(o.*output.file, "a file name")};
}

// Where --help's descriptions of the options begin.
constexpr size_t HELP_COLUMN = 21;

std::string sizeText(int width, int height) {
    return std::to_string(width) + "x" + std::to_string(height);
}

// Every option, each with what it sets in `o`, in the order --help lists them.
OptionTable optionTable(CaptureOptions& o) {
    // Fresh options, so the defaults named in the help are the built-in ones whatever `o` holds by
    // now.
    const CaptureOptions defaults;
    // The rules refer to `o` and write to it when they are applied, so `o` must stay alive and in
    // place for as long as the table is used.
    OptionTable table = {
        {"--data", "", "DIR", "folder with zove.ogg, the pictures, the font and the models",
         name(o.dataDir, "a folder")},
        {"--out", "", "DIR",
         "folder for the output files, created if missing (by default the working folder)",
         name(o.outDir, "a folder")},
        {"--fps", "", "N",
         "frames per second of the virtual clock, 1 to " + std::to_string(MAX_FPS) +
             " (default " + std::to_string(defaults.fps) + ")",
         wholeNumber(1, MAX_FPS, "a whole number from 1 to 1000",
                     [&](int64_t v) { o.fps = int(v); })},
        {"--size", "", "WxH",
         "size of the pictures and the video, in even numbers from " +
             sizeText(MIN_SIDE, MIN_SIDE) + " to " + sizeText(MAX_SIDE, MAX_SIDE) +
             " (default " + sizeText(defaults.width, defaults.height) +
             "); the show keeps its 4:3 shape, with black bars beside or above it",
         valueOption([&](const std::string& text) { return setSize(text, o); })},
        {"--supersample", "", "N",
         "draw each frame at N times the size (1 to " + std::to_string(MAX_SUPERSAMPLE) +
             "), N x N times the pixels, and filter it down: smooth edges and finer textures, "
             "the slow reference",
         wholeNumber(1, MAX_SUPERSAMPLE, "a whole number from 1 to 4",
                     [&](int64_t v) { o.supersample = int(v); })},
        {"--samples", "", "N",
         "draw into a framebuffer of N samples a pixel, for smooth edges and lines; N is a "
         "count the GL offers (llvmpipe: 1 or 4)",
         wholeNumber(1, MAX_SAMPLES, "a whole number from 1 to 64",
                     [&](int64_t v) { o.samples = int(v); })},
        {"--smooth", "", "",
         "the smooth picture for a video: --samples " + std::to_string(SMOOTH_SAMPLES),
         flagOption([&] { o.samples = SMOOTH_SAMPLES; })},
        {"--png-every", "", "N", "write every Nth frame as frame-NNNNNN.png (1: every frame)",
         wholeNumber(1, INT64_MAX, "a whole number of frames, 1 or more",
                     [&](int64_t v) { o.pngEvery = v; })},
        {"--png-times", "", "T,...",
         "write the first frame at or after each time (200, 3:20); when these stills are all "
         "that is asked for, the capture stops after the last of them",
         valueOption([&](const std::string& text) { return setPngTimes(text, o); })},
    };
    // The options of outputs with one file come from OUTPUTS, so a new one there needs no line
    // here. The stills have no file field and are skipped: their options, --png-every and
    // --png-times, are already in the table above.
    for (const OutputDescription& output : OUTPUTS) {
        if (output.file != nullptr) {
            table.push_back(outputOption(output, o));
        }
    }
    // A second table because --help lists the options in table order and these belong after the
    // outputs that the loop has just added.
    const OptionTable rest = {
        {"--crf", "", "N",
         "the video's quality, 0 (lossless) to " + std::to_string(MAX_CRF) + " (default " +
             std::to_string(defaults.crf) +
             "): a higher number makes a smaller file of lower quality",
         wholeNumber(0, MAX_CRF, "a whole number from 0 to 51",
                     [&](int64_t v) { o.crf = int(v); })},
        {"--preset", "", "NAME",
         "x264's speed preset (default " + defaults.preset + "): " + presetList() +
             "; slower ones make smaller files of the same quality, and take longer",
         valueOption([&](const std::string& text) -> std::string {
             // The match is exact, so "Slow" is refused.
             if (std::find(std::begin(X264_PRESETS), std::end(X264_PRESETS), text) ==
                 std::end(X264_PRESETS)) {
                 return "needs one of x264's presets (" + presetList() + "), not " + quoted(text);
             }
             o.preset = text;
             return "";
         })},
        {"--escape-at", "", "T", "press Escape at time T of the show (starts the fade-out)",
         valueOption([&](const std::string& text) {
             return parseTime(text, o.escapeAt) ? "" : notATime(text);
         })},
        {"--start", "", "T",
         "begin at time T of the show (200, or 3:20), reached at once: the frames, sound and "
         "trace are those of a capture of the whole show from that frame on, numbered as there",
         valueOption([&](const std::string& text) {
             return parseTime(text, o.startSeconds) ? "" : notATime(text);
         })},
        {"--frames", "", "N", "stop after N frames even if the show has not ended",
         wholeNumber(1, INT64_MAX, "a whole number of frames, 1 or more",
                     [&](int64_t v) { o.frameLimit = v; })},
        {"--duration", "", "D", "stop after D of show time (10, or 1:30): --frames in time",
         valueOption([&](const std::string& text) -> std::string {
             // Zero is refused here, on top of parseTime's own limit, because parseOptions takes a
             // durationSeconds of 0 to mean that no duration was given. Only the seconds are kept,
             // since --fps may still follow on the command line.
             double seconds = 0.0;
             if (!parseTime(text, seconds) || seconds <= 0.0) {
                 return std::string("needs a length of show time, more than 0 and up to a day, ") +
                        TIME_FORMS + ", not " + quoted(text);
             }
             o.durationSeconds = seconds;
             return "";
         })},
        {"--gpu", "", "",
         "render on the machine's default GL device instead of Mesa's software renderer "
         "(llvmpipe): faster with a GPU, but the frames are not bit-exact with other machines'",
         flagOption([&] { o.gpu = true; })},
        {"--help", "-h", "", "this text", flagOption([&] { o.help = true; })},
        {"--version", "", "", "the version", flagOption([&] { o.version = true; })},
    };
    table.insert(table.end(), rest.begin(), rest.end());
    return table;
}

} // namespace

ParsedOptions parseOptions(const std::vector<std::string>& args) {
    ParsedOptions parsed;
    parsed.error = applyOptions(args, optionTable(parsed.options));
    CaptureOptions& o = parsed.options;
    // In frames once the rate is known, whichever option came first.
    if (o.durationSeconds > 0.0) {
        // This replaces a limit set by --frames when both are given. A duration of 10 s at 25 fps
        // gives 250 frames; 0.001 s rounds to 0 and is raised to 1, because estimateLastFrame
        // takes a frameLimit of 0 as no limit.
        o.frameLimit = std::max<int64_t>(1, std::llround(o.durationSeconds * double(o.fps)));
    }
    return parsed;
}

std::string timesProblem(const CaptureOptions& options) {
    const std::string start = formatShowTime(options.startSeconds);
    // A negative escapeAt means that no Escape was asked for. Only an earlier time is refused:
    // with --start 200, an Escape at 199.5 is a problem and one at 200 is not. The stills below
    // follow the same rule.
    if (options.escapeAt >= 0.0 && options.escapeAt < options.startSeconds) {
        return "--escape-at comes before --start " + start + ": the Escape would never come";
    }
    for (double seconds : options.pngTimes) {
        if (seconds < options.startSeconds) {
            return "--png-times asks for " + formatShowTime(seconds) + ", before --start " +
                   start;
        }
    }
    return "";
}

// Builds the same table that parseOptions uses, so the names listed can't drift from those
// accepted. The rules need a CaptureOptions to refer to, so one is made and then dropped.
std::vector<std::string> captureOptionNames() {
    CaptureOptions unused;
    return optionNames(optionTable(unused));
}

std::string missingOutputMessage(const CaptureOptions& options) {
    for (const OutputDescription& output : OUTPUTS) {
        if (asks(options, output)) {
            return "";
        }
    }
    return "nothing to write: give " + outputOptionList(" or ");
}

// The option list and the output names come from the tables, so only the prose has to be kept in
// step by hand. The statuses 130 and 143 are the shell's usual 128 plus the signal's number, 2 for
// SIGINT and 15 for SIGTERM.
std::string helpText(const std::string& installedDir) {
    CaptureOptions unused;
    return "Usage: vyx-capture [options]\n"
           "Renders the vyx show headless, frame by frame on a virtual clock, and writes\n"
           "what it shows and plays to files. The same data and options give the same\n"
           "files on every run. The whole show lasts until its picture has faded out\n"
           "after the music.\n" +
           dataFolderRule(installedDir) + "\n" + optionsHelp(optionTable(unused), HELP_COLUMN) +
           "\n"
           "At least one of " +
           outputOptionList(" and ") +
           "\n"
           "is needed. Relative FILE names are inside --out. Frames are numbered from 0;\n"
           "frame n starts at n / fps seconds. A time is seconds (200, 12.5) or minutes\n"
           "and seconds (3:20, 3:20.5) of show time, at most a day.\n"
           "\n"
           "Each file is written under a temporary name beside it and renamed into place\n"
           "once complete; a failed capture leaves none of its files behind. Ctrl+C (or\n"
           "SIGTERM) stops the capture after the frame in progress, with every file\n"
           "complete up to there; a second one ends it at once. ffmpeg gets 30 s to take\n"
           "each piece of data before the capture gives up on it.\n"
           "\n"
           "Exit status: 0 done, 1 the capture failed, " +
           std::to_string(EXIT_BAD_OPTIONS) +
           " bad options, 130 or 143 stopped\n"
           "by SIGINT or SIGTERM.\n";
}
