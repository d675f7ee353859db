// The estimate of the show's length follows its fixed timeline: the music
// starts about 1.5 s in, the fade-in begins at beat tick 8 and lasts 201
// frames, and the fade-out (201 frames) starts when the music or Escape ends
// it, but never before the fade-in is complete.
#include "capture/progress.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ctime>

namespace {

constexpr double TYPICAL_AUDIO_START_SECONDS = 1.5;
constexpr double FADE_IN_TICK_SECONDS = 8.0 * 37770.0 / 176400.0;
constexpr int64_t FADE_FRAMES = 201;
constexpr double REDRAW_SECONDS = 0.25;

double monotonicSeconds() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return double(now.tv_sec) + double(now.tv_nsec) * 1e-9;
}

void formatMinutes(char* out, size_t size, double seconds) {
    const int64_t whole = int64_t(seconds);
    std::snprintf(out, size, "%lld:%05.2f", static_cast<long long>(whole / 60),
                  seconds - double(whole / 60 * 60));
}

} // namespace

int64_t estimateLastFrame(const ShowLengthHints& hints, double audioStartMs) {
    const double fps = double(hints.fps);
    int64_t last = -1;
    if (hints.musicSeconds >= 0.0 || hints.escapeAt >= 0.0) {
        const double audioStart =
            audioStartMs >= 0.0 ? audioStartMs / 1000.0 : TYPICAL_AUDIO_START_SECONDS;
        const int64_t fadeInDone =
            int64_t(std::ceil((audioStart + FADE_IN_TICK_SECONDS) * fps)) + FADE_FRAMES;
        double request = hints.musicSeconds >= 0.0 ? audioStart + hints.musicSeconds : 1e300;
        if (hints.escapeAt >= 0.0) {
            request = std::min(request, hints.escapeAt);
        }
        last = std::max(int64_t(std::ceil(request * fps)), fadeInDone) + FADE_FRAMES;
    }
    if (hints.frameLimit > 0) {
        last = last < 0 ? hints.frameLimit - 1 : std::min(last, hints.frameLimit - 1);
    }
    return last;
}

ProgressLine::ProgressLine(const ShowLengthHints& hints, const std::string& pictureSize,
                           bool terminal, std::FILE* out)
    : hints_(hints), pictureSize_(pictureSize), terminal_(terminal), out_(out),
      startSeconds_(monotonicSeconds()) {}

double ProgressLine::elapsedSeconds() const {
    return monotonicSeconds() - startSeconds_;
}

void ProgressLine::update(int64_t framesDone, double audioStartMs) {
    if (!terminal_) {
        const int64_t last = estimateLastFrame(hints_, audioStartMs);
        if (last < 0) {
            return;
        }
        // The estimate can fall short of the show; the count stops at all of it.
        const int64_t tenths = std::min<int64_t>(framesDone * 10 / (last + 1), 10);
        if (tenths > tenthsPrinted_) {
            tenthsPrinted_ = tenths;
            std::fprintf(out_, "vyx-capture: %3lld%%  %s\n", static_cast<long long>(tenths * 10),
                         describe(framesDone, audioStartMs).c_str());
            std::fflush(out_);
        }
        return;
    }
    const double now = monotonicSeconds();
    if (lastDrawSeconds_ >= 0.0 && now - lastDrawSeconds_ < REDRAW_SECONDS) {
        return;
    }
    lastDrawSeconds_ = now;
    draw(framesDone, audioStartMs);
}

void ProgressLine::finish(int64_t framesDone, double audioStartMs) {
    if (!terminal_) {
        return;
    }
    draw(framesDone, audioStartMs);
    std::fputc('\n', out_);
    std::fflush(out_);
}

std::string ProgressLine::describe(int64_t framesDone, double audioStartMs) const {
    const double elapsed = std::max(elapsedSeconds(), 1e-6);
    const double rate = double(framesDone) / elapsed;
    char showTime[32];
    formatMinutes(showTime, sizeof showTime, double(framesDone) / double(hints_.fps));
    char eta[32] = "?";
    const int64_t last = estimateLastFrame(hints_, audioStartMs);
    if (last >= 0 && rate > 0.0) {
        formatMinutes(eta, sizeof eta, double(std::max<int64_t>(last + 1 - framesDone, 0)) / rate);
    }
    char line[192];
    std::snprintf(line, sizeof line, "frame %lld  show %s  %s  %.1f fps (%.2fx real time)  ETA %s",
                  static_cast<long long>(framesDone), showTime, pictureSize_.c_str(), rate,
                  rate / double(hints_.fps), eta);
    return line;
}

void ProgressLine::draw(int64_t framesDone, double audioStartMs) {
    const std::string line = describe(framesDone, audioStartMs);
    const int length = int(line.size());
    // Blank out whatever a longer previous line left behind.
    std::fprintf(out_, "\r%s%*s", line.c_str(), std::max(lastLength_ - length, 0), "");
    std::fflush(out_);
    lastLength_ = length;
}
