// The show's chapters as a capture writes them: ffmpeg's metadata format,
// which ffmpeg puts into the MP4, where players show them on their seek bars.
// The times are the video's own, from the first frame captured.
#pragma once

#include "show/show.h"

#include <cstdint>
#include <string>
#include <vector>

// The metadata of the chapters of frames `firstFrame` to `lastFrame` (the
// capture's first and last), at `fps` frames a second: each chapter that
// shows in them, from the frame it shows from (the first frame for the one on
// show there) to the next one's, the last to the end of the last frame, in
// milliseconds; titled "scene K of N: NAME".
std::string chapterMetadata(const std::vector<Chapter>& chapters, int64_t firstFrame,
                            int64_t lastFrame, int fps);
