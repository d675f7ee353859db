// Buffers are matched whole, at the device's buffer size.
#include "support/played_music.h"

#include "platform/platform.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <unordered_map>

namespace support {

std::vector<size_t> musicBuffers(const std::string& played, const std::vector<uint8_t>& decoded) {
    constexpr size_t BUFFER = platform::AUDIO_BUFFER_BYTES;
    // The music's buffers by their first bytes, so that a long music is searched quickly.
    std::unordered_multimap<std::string, size_t> byStart;
    for (size_t index = 0; (index + 1) * BUFFER <= decoded.size(); ++index) {
        byStart.emplace(std::string(decoded.begin() + long(index * BUFFER),
                                    decoded.begin() + long(index * BUFFER + 16)),
                        index);
    }
    std::vector<size_t> indices;
    for (size_t at = 0; at + BUFFER <= played.size(); at += BUFFER) {
        if (silentFrom(played.substr(at, BUFFER), 0)) {
            continue;
        }
        // The earliest of equal buffers.
        size_t found = SIZE_MAX;
        const auto [first, last] = byStart.equal_range(played.substr(at, 16));
        for (auto it = first; it != last; ++it) {
            if (it->second < found &&
                std::memcmp(played.data() + at, decoded.data() + it->second * BUFFER, BUFFER) == 0) {
                found = it->second;
            }
        }
        if (found != SIZE_MAX) {
            indices.push_back(found);
        }
    }
    return indices;
}

bool silentFrom(const std::string& played, size_t from) {
    return from >= played.size() ||
           std::all_of(played.begin() + long(from), played.end(), [](char b) { return b == 0; });
}

} // namespace support
