// Ogg Vorbis encoding of 16-bit stereo 44100 Hz PCM through libvorbisenc:
// the music generator and the tests' fixtures both write their Ogg files here.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace ogg {

// Encodes interleaved left/right samples at 44100 Hz with VBR `quality`
// (-0.1..1.0) into `path`; a fixed stream serial keeps the output
// byte-identical from run to run. Returns false (after a message on standard
// error) when the encoder can't be set up or the file can't be written.
bool encodeStereo44100(const std::vector<int16_t>& interleaved, const std::string& path,
                       float quality = 0.5f);

} // namespace ogg
