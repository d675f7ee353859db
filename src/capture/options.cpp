// Parsing of vyx-capture's options into CaptureOptions, with one message per
// mistake that names the option and the word it could not use.
#include "capture/options.h"

#include <charconv>
#include <cmath>
#include <functional>
#include <map>

namespace {

constexpr int MAX_FPS = 1000;

bool parseWhole(const std::string& text, int64_t& value) {
    const char* end = text.data() + text.size();
    const auto result = std::from_chars(text.data(), end, value);
    return !text.empty() && result.ec == std::errc() && result.ptr == end;
}

bool parseSeconds(const std::string& text, double& value) {
    const char* end = text.data() + text.size();
    const auto result = std::from_chars(text.data(), end, value);
    return !text.empty() && result.ec == std::errc() && result.ptr == end && std::isfinite(value) &&
           value >= 0.0;
}

std::string quoted(const std::string& text) {
    return "'" + text + "'";
}

// Reads one option's value into the options; returns the message when it can't.
using Setter = std::function<std::string(const std::string&, CaptureOptions&)>;

Setter wholeNumber(int64_t low, int64_t high, const char* what,
                   std::function<void(CaptureOptions&, int64_t)> store) {
    return [=](const std::string& text, CaptureOptions& options) -> std::string {
        int64_t value = 0;
        if (!parseWhole(text, value) || value < low || value > high) {
            return std::string("needs ") + what + ", not " + quoted(text);
        }
        store(options, value);
        return "";
    };
}

Setter fileName(std::string CaptureOptions::*field) {
    return [=](const std::string& text, CaptureOptions& options) -> std::string {
        if (text.empty()) {
            return "needs a file name";
        }
        options.*field = text;
        return "";
    };
}

std::string setPngTimes(const std::string& text, CaptureOptions& options) {
    std::vector<double> times;
    size_t start = 0;
    for (;;) {
        const size_t comma = text.find(',', start);
        const std::string item =
            text.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
        double seconds = 0.0;
        if (!parseSeconds(item, seconds)) {
            return "needs seconds of show time (0 or more) separated by commas, not " +
                   quoted(item);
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

const std::map<std::string, Setter>& setters() {
    static const std::map<std::string, Setter> table = {
        {"--data",
         [](const std::string& text, CaptureOptions& options) -> std::string {
             if (text.empty()) {
                 return "needs a folder";
             }
             options.dataDir = text;
             return "";
         }},
        {"--out",
         [](const std::string& text, CaptureOptions& options) -> std::string {
             if (text.empty()) {
                 return "needs a folder";
             }
             options.outDir = text;
             return "";
         }},
        {"--fps", wholeNumber(1, MAX_FPS, "a whole number from 1 to 1000",
                              [](CaptureOptions& o, int64_t v) { o.fps = int(v); })},
        {"--png-every", wholeNumber(1, INT64_MAX, "a whole number of frames, 1 or more",
                                    [](CaptureOptions& o, int64_t v) { o.pngEvery = v; })},
        {"--frames", wholeNumber(1, INT64_MAX, "a whole number of frames, 1 or more",
                                 [](CaptureOptions& o, int64_t v) { o.frameLimit = v; })},
        {"--png-times", setPngTimes},
        {"--escape-at",
         [](const std::string& text, CaptureOptions& options) -> std::string {
             if (!parseSeconds(text, options.escapeAt)) {
                 options.escapeAt = -1.0;
                 return "needs seconds of show time (0 or more), not " + quoted(text);
             }
             return "";
         }},
        {"--wav", fileName(&CaptureOptions::wavFile)},
        {"--mp4", fileName(&CaptureOptions::mp4File)},
        {"--trace", fileName(&CaptureOptions::traceFile)},
    };
    return table;
}

} // namespace

ParsedOptions parseOptions(const std::vector<std::string>& args) {
    ParsedOptions parsed;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (arg == "--help" || arg == "-h") {
            parsed.options.help = true;
            continue;
        }
        const size_t equals = arg.find('=');
        const std::string name = arg.substr(0, equals);
        const auto setter = setters().find(name);
        if (arg.rfind("--", 0) != 0 || setter == setters().end()) {
            parsed.error = arg.rfind("-", 0) == 0 ? "unknown option " + quoted(name)
                                                  : "unexpected argument " + quoted(arg);
            return parsed;
        }
        std::string value;
        if (equals != std::string::npos) {
            value = arg.substr(equals + 1);
        } else if (i + 1 < args.size()) {
            value = args[++i];
        } else {
            parsed.error = name + " needs a value";
            return parsed;
        }
        const std::string problem = setter->second(value, parsed.options);
        if (!problem.empty()) {
            parsed.error = name + " " + problem;
            return parsed;
        }
    }
    return parsed;
}

std::string helpText() {
    return "Usage: vyx-capture [options]\n"
           "Renders the vyx show headless, frame by frame on a virtual clock, and writes\n"
           "what it shows and plays to files. The same data and options give the same\n"
           "files on every run.\n"
           "\n"
           "  --data DIR         folder with zove.ogg, the pictures, the font and the models\n"
           "                     (default: the working directory when it holds zove.ogg,\n"
           "                     otherwise the checkout's data/)\n"
           "  --out DIR          folder for the output files, created if missing (default: .)\n"
           "  --fps N            frames per second of the virtual clock (default 60)\n"
           "  --png-every N      write every Nth frame as frame-NNNNNN.png (1: every frame)\n"
           "  --png-times T,...  write the first frame at or after each time, in seconds\n"
           "  --wav FILE         the sound exactly as the show produced it: 16-bit stereo\n"
           "                     44100 Hz WAV\n"
           "  --mp4 FILE         H.264 video with AAC sound, through the ffmpeg program\n"
           "  --trace FILE       the show's state as JSON lines: one per beat tick, one per frame\n"
           "  --escape-at T      press Escape at T seconds of show time (starts the fade-out)\n"
           "  --frames N         stop after N frames even if the show has not ended\n"
           "  --help             this text\n"
           "\n"
           "Relative FILE names are inside --out. Frames are numbered from 0; frame n\n"
           "starts at n / fps seconds. Exit status: 0 done, 1 the capture failed, 2 bad\n"
           "options.\n";
}

std::string outputPath(const std::string& outDir, const std::string& file) {
    if (!file.empty() && file[0] == '/') {
        return file;
    }
    return outDir + "/" + file;
}

int64_t firstFrameAtOrAfter(double seconds, int fps) {
    // Decimal seconds times the rate land a hair above a whole frame (0.1 * 60);
    // such a frame still counts as on time.
    const double frame = std::ceil(seconds * double(fps) - 1e-6);
    return frame < 0.0 ? 0 : int64_t(frame);
}
