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

OptionRule wholeNumber(int64_t low, int64_t high, const char* what,
                       std::function<void(int64_t)> store) {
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
    return valueOption([&field, what](const std::string& text) -> std::string {
        if (text.empty()) {
            return std::string("needs ") + what;
        }
        field = text;
        return "";
    });
}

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
    options.pngTimes = times;
    return "";
}

// Every option, each with what it sets in `o`.
OptionTable optionTable(CaptureOptions& o) {
    OptionTable table = {
        {"--help", flagOption([&] { o.help = true; })},
        {"-h", flagOption([&] { o.help = true; })},
        {"--version", flagOption([&] { o.version = true; })},
        {"--gpu", flagOption([&] { o.gpu = true; })},
        {"--data", name(o.dataDir, "a folder")},
        {"--out", name(o.outDir, "a folder")},
        {"--fps", wholeNumber(1, MAX_FPS, "a whole number from 1 to 1000",
                              [&](int64_t v) { o.fps = int(v); })},
        {"--size", valueOption([&](const std::string& text) { return setSize(text, o); })},
        {"--supersample", wholeNumber(1, MAX_SUPERSAMPLE, "a whole number from 1 to 4",
                                      [&](int64_t v) { o.supersample = int(v); })},
        {"--samples", wholeNumber(1, MAX_SAMPLES, "a whole number from 1 to 64",
                                  [&](int64_t v) { o.samples = int(v); })},
        {"--smooth", flagOption([&] { o.samples = SMOOTH_SAMPLES; })},
        {"--crf", wholeNumber(0, MAX_CRF, "a whole number from 0 to 51",
                              [&](int64_t v) { o.crf = int(v); })},
        {"--preset", valueOption([&](const std::string& text) -> std::string {
             if (std::find(std::begin(X264_PRESETS), std::end(X264_PRESETS), text) ==
                 std::end(X264_PRESETS)) {
                 return "needs one of x264's presets (" + presetList() + "), not " + quoted(text);
             }
             o.preset = text;
             return "";
         })},
        {"--png-every", wholeNumber(1, INT64_MAX, "a whole number of frames, 1 or more",
                                    [&](int64_t v) { o.pngEvery = v; })},
        {"--frames", wholeNumber(1, INT64_MAX, "a whole number of frames, 1 or more",
                                 [&](int64_t v) { o.frameLimit = v; })},
        {"--png-times", valueOption([&](const std::string& text) { return setPngTimes(text, o); })},
        {"--start", valueOption([&](const std::string& text) {
             return parseTime(text, o.startSeconds) ? "" : notATime(text);
         })},
        {"--duration", valueOption([&](const std::string& text) -> std::string {
             double seconds = 0.0;
             if (!parseTime(text, seconds) || seconds <= 0.0) {
                 return std::string("needs a length of show time, more than 0 and up to a day, ") +
                        TIME_FORMS + ", not " + quoted(text);
             }
             o.durationSeconds = seconds;
             return "";
         })},
        {"--escape-at", valueOption([&](const std::string& text) {
             return parseTime(text, o.escapeAt) ? "" : notATime(text);
         })},
    };
    for (const OutputDescription& output : OUTPUTS) {
        if (output.file != nullptr) {
            table.emplace(output.options[0], name(o.*output.file, "a file name"));
        }
    }
    return table;
}

} // namespace

ParsedOptions parseOptions(const std::vector<std::string>& args) {
    ParsedOptions parsed;
    parsed.error = applyOptions(args, optionTable(parsed.options));
    CaptureOptions& o = parsed.options;
    // In frames once the rate is known, whichever option came first.
    if (o.durationSeconds > 0.0) {
        o.frameLimit = std::max<int64_t>(1, std::llround(o.durationSeconds * double(o.fps)));
    }
    return parsed;
}

std::string timesProblem(const CaptureOptions& options) {
    const std::string start = formatShowTime(options.startSeconds);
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

std::vector<std::string> optionNames() {
    CaptureOptions unused;
    std::vector<std::string> names;
    for (const auto& entry : optionTable(unused)) {
        names.push_back(entry.first);
    }
    return names;
}

std::string missingOutputMessage(const CaptureOptions& options) {
    for (const OutputDescription& output : OUTPUTS) {
        if (asks(options, output)) {
            return "";
        }
    }
    return "nothing to write: give " + outputOptionList(" or ");
}

std::string helpText(const std::string& installedDir) {
    return "Usage: vyx-capture [options]\n"
           "Renders the vyx show headless, frame by frame on a virtual clock, and writes\n"
           "what it shows and plays to files. The same data and options give the same\n"
           "files on every run.\n" +
           dataFolderRule(installedDir) +
           "\n"
           "  --data DIR         folder with zove.ogg, the pictures, the font and the models\n"
           "  --out DIR          folder for the output files, created if missing (default: .)\n"
           "  --fps N            frames per second of the virtual clock (default " +
           std::to_string(platform::GRID_FRAMES_PER_SECOND) +
           ")\n"
           "  --size WxH         size of the pictures and the video, in even numbers\n"
           "                     (default 1024x768); the show keeps its 4:3 shape, with\n"
           "                     black bars beside or above it\n"
           "  --supersample N    draw each frame at N times the size (1 to 4), N x N times\n"
           "                     the pixels, and filter it down: smooth edges and finer\n"
           "                     textures, the slow reference\n"
           "  --samples N        draw into a framebuffer of N samples a pixel, for smooth\n"
           "                     edges and lines; N is a count the GL offers (llvmpipe: 1\n"
           "                     or 4)\n"
           "  --smooth           the smooth picture for a video: --samples 4\n"
           "  --png-every N      write every Nth frame as frame-NNNNNN.png (1: every frame)\n"
           "  --png-times T,...  write the first frame at or after each time (200, 3:20);\n"
           "                     when these stills are all that is asked for, the capture\n"
           "                     stops after the last of them\n"
           "  --wav FILE         the sound exactly as the show produced it: 16-bit stereo\n"
           "                     44100 Hz WAV\n"
           "  --mp4 FILE         H.264 video with AAC sound, through the ffmpeg program\n"
           "  --crf N            the video's quality, 0 (lossless) to 51 (default 18): a\n"
           "                     higher number makes a smaller file of lower quality\n"
           "  --preset NAME      x264's speed preset (default veryfast): ultrafast,\n"
           "                     superfast, veryfast, faster, fast, medium, slow, slower,\n"
           "                     veryslow or placebo; slower ones make smaller files of\n"
           "                     the same quality, and take longer\n"
           "  --trace FILE       the show's state as JSON lines: one per beat tick, one per frame\n"
           "  --timings FILE     where the time went: the wall-clock milliseconds of each\n"
           "                     stage for each frame, tab-separated (unlike the other\n"
           "                     files, different on every run)\n"
           "  --escape-at T      press Escape at time T of the show (starts the fade-out)\n"
           "  --start T          begin at time T of the show (200, or 3:20), reached\n"
           "                     at once: the frames, sound and trace are those of a\n"
           "                     capture of the whole show from that frame on, numbered\n"
           "                     as there\n"
           "  --frames N         stop after N frames even if the show has not ended\n"
           "  --duration D       stop after D of show time (10, or 1:30): --frames in time\n"
           "  --gpu              render on the machine's default GL device instead of Mesa's\n"
           "                     software renderer (llvmpipe): faster with a GPU, but the\n"
           "                     frames are not bit-exact with other machines'\n"
           "  --help, -h         this text\n"
           "  --version          the version\n"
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
           "Exit status: 0 done, 1 the capture failed, 2 bad options, 130 or 143 stopped\n"
           "by SIGINT or SIGTERM.\n";
}
