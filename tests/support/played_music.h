// What a device played, held against the music: the buffers SDL's disk audio
// driver wrote, each found among the decoded music's buffers.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace support {

// Which buffer of `decoded` each whole buffer of `played` is, in order;
// silent buffers, and those no buffer of the music matches (scaled by a fade
// or a volume), are left out.
std::vector<size_t> musicBuffers(const std::string& played, const std::vector<uint8_t>& decoded);

// Whether every byte of `played` from `from` on is zero.
bool silentFrom(const std::string& played, size_t from);

} // namespace support
