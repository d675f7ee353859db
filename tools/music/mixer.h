// Renders the score into a stereo float mix: every note through its
// instrument and channel strip, the kick's sidechain, the delay and reverb.
#pragma once

#include "dsp.h"
#include "score.h"

#include <vector>

namespace music {

// The unmastered mix of the whole piece, pieceFrames() long.
StereoBuffer renderMix(const std::vector<NoteEvent>& score);

// How far the sidechain pushes ducked instruments down at each frame, 0..1,
// from the kicks of the score.
std::vector<float> sidechainCurve(const std::vector<NoteEvent>& score, size_t frames);

} // namespace music
