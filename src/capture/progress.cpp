// The estimate of the show's length follows its fixed timeline: the music
// starts when the start gate opens, the fade-in begins at beat tick FADE_IN_TICK and
// lasts FADE_FRAMES, and the fade-out (FADE_FRAMES too) starts when the music
// or Escape ends it, but never before the fade-in is complete.
#include "capture/progress.h"

#include "capture/stage_times.h"

#include "show/show.h"
#include "music/music.h"
#include "platform/platform.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

// From the music's start to the tick that starts the fade-in.
constexpr double FADE_IN_TICK_SECONDS =
    double(FADE_IN_TICK) * double(TICK_BYTES) / double(platform::AUDIO_BYTES_PER_SECOND);
constexpr double REDRAW_SECONDS = 0.25;

double monotonicSeconds() {
    return platform::preciseMs() / 1000.0;
}

} // namespace

int64_t estimateLastFrame(const ShowLengthHints& hints, double audioStartMs) {
    const double fps = double(hints.fps);
    int64_t last = -1;
    if (hints.musicSeconds >= 0.0 || hints.escapeAt >= 0.0) {
        // Once the music has started, its real start.
        const double audioStart = audioStartMs >= 0.0 ? audioStartMs / 1000.0 : musicStartSeconds();
        const int64_t fadeInDone =
            int64_t(std::ceil((audioStart + FADE_IN_TICK_SECONDS) * fps)) + FADE_FRAMES;
        double request = hints.musicSeconds >= 0.0 ? audioStart + hints.musicSeconds : 1e300;
        if (hints.escapeAt >= 0.0) {
            request = std::min(request, hints.escapeAt);
        }
        last = std::max(int64_t(std::ceil(request * fps)), fadeInDone) + FADE_FRAMES;
    }
    if (hints.frameLimit > 0) {
        const int64_t limit = hints.startFrame + hints.frameLimit - 1;
        last = last < 0 ? limit : std::min(last, limit);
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
        const int64_t tenths = std::min<int64_t>(
            (framesDone - hints_.startFrame) * 10 / std::max<int64_t>(last + 1 - hints_.startFrame, 1),
            10);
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
    const double rate = double(framesDone - hints_.startFrame) / elapsed;
    const std::string showTime = formatShowTime(double(framesDone) / double(hints_.fps));
    std::string eta = "?";
    const int64_t last = estimateLastFrame(hints_, audioStartMs);
    if (last >= 0 && rate > 0.0) {
        eta = formatShowTime(double(std::max<int64_t>(last + 1 - framesDone, 0)) / rate);
    }
    char line[192];
    std::snprintf(line, sizeof line, "frame %lld  show %s  %s  %.1f fps (%.2fx real time)  ETA %s",
                  static_cast<long long>(framesDone), showTime.c_str(), pictureSize_.c_str(),
                  rate, rate / double(hints_.fps), eta.c_str());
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
