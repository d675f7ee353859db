/*
 * Clips each chapter to the captured frames, shifts what remains to the capture's start and
 * appends it as text.
 */
#include "capture/chapters.h"

#include "scene/scene.h"

#include <algorithm>

namespace {

// Multiplies before dividing and rounds down: frame 1 at 60 fps gives 16.
int64_t milliseconds(int64_t frames, int fps) { return frames * 1000 / fps; }

} // namespace

std::string chapterMetadata(const std::vector<Chapter>& chapters, int64_t firstFrame,
                            int64_t lastFrame, int fps) {
    std::string text = ";FFMETADATA1\n";
    for (size_t i = 0; i < chapters.size(); ++i) {
        const int64_t from = std::max(chapters[i].frame, firstFrame);
        const int64_t to =
            std::min(i + 1 < chapters.size() ? chapters[i + 1].frame : lastFrame + 1, lastFrame + 1);
        // With chapters at 0 and 600 and frames 700 to 999 captured, the first spans 700 to 600
        // and is dropped; the second is still titled scene 2.
        if (from >= to) {
            continue;
        }
        text += "[CHAPTER]\nTIMEBASE=1/1000\nSTART=" +
                std::to_string(milliseconds(from - firstFrame, fps)) +
                "\nEND=" + std::to_string(milliseconds(to - firstFrame, fps)) + "\ntitle=scene " +
                std::to_string(i + 1) + " of " + std::to_string(chapters.size()) + ": " +
                sceneName(chapters[i].scene) + "\n";
    }
    return text;
}
