// The canonical 44-byte WAV header (RIFF, fmt with PCM, data), little-endian.
// The two sizes are unknown until the show ends, so they are written last.
#include "capture/wav_writer.h"

#include "platform/platform.h"

#include <cstring>

namespace {

// Both offsets must agree with the layout that open() writes: the RIFF size at byte 4, the data
// size at byte 40.
constexpr long RIFF_SIZE_OFFSET = 4;
constexpr long DATA_SIZE_OFFSET = 40;
constexpr uint64_t HEADER_BYTES = 44;

// Shifting the bytes out low end first gives little-endian output on any host: 0x1234 is stored as
// 34 12.
void put16(uint8_t* at, uint16_t value) {
    at[0] = uint8_t(value);
    at[1] = uint8_t(value >> 8);
}

void put32(uint8_t* at, uint32_t value) {
    for (int i = 0; i < 4; ++i) {
        at[i] = uint8_t(value >> (8 * i));
    }
}

bool patch32(OutputFile& file, long offset, uint32_t value) {
    uint8_t bytes[4];
    put32(bytes, value);
    return file.writeAt(offset, bytes, sizeof bytes);
}

} // namespace

bool WavWriter::open(const std::string& path, const std::string& name, std::string& error) {
    if (!file_.open(path, name, error)) {
        return false;
    }
    uint8_t header[HEADER_BYTES] = {};
    std::memcpy(header, "RIFF", 4);
    // The RIFF size leaves out its own eight bytes of tag and size, so a file without sound holds
    // 44 - 8 = 36.
    put32(header + 4, uint32_t(HEADER_BYTES - 8));
    std::memcpy(header + 8, "WAVEfmt ", 8);
    // The length of the fmt body, bytes 20 to 35, filled by the six fields that follow.
    put32(header + 16, 16);
    put16(header + 20, 1); // PCM
    put16(header + 22, platform::AUDIO_CHANNELS);
    put32(header + 24, platform::AUDIO_RATE);
    put32(header + 28, platform::AUDIO_BYTES_PER_SECOND);
    put16(header + 32, platform::AUDIO_FRAME_BYTES);
    put16(header + 34, platform::AUDIO_SAMPLE_BYTES * 8);
    std::memcpy(header + 36, "data", 4);
    put32(header + 40, 0);
    file_.write(header, sizeof header); // a failure is reported when the file closes
    return true;
}

bool WavWriter::write(const uint8_t* bytes, size_t size) {
    if (!file_.write(bytes, size)) {
        return false;
    }
    // Counts only bytes whose write succeeded; close() derives both header sizes from this total.
    dataBytes_ += size;
    return true;
}

bool WavWriter::close(std::string& error) {
    if (!file_.isOpen()) {
        return true;
    }
    // The RIFF size is the larger of the two, so it sets the limit: 4294967295 - 36 = 4294967259
    // bytes of sound. Beyond that the header keeps the sizes from open(), since a cast would wrap
    // them.
    const bool fits = dataBytes_ + HEADER_BYTES - 8 <= UINT32_MAX;
    if (fits) {
        patch32(file_, RIFF_SIZE_OFFSET, uint32_t(dataBytes_ + HEADER_BYTES - 8));
        patch32(file_, DATA_SIZE_OFFSET, uint32_t(dataBytes_));
    }
    // A file error is reported ahead of the length, and the file is closed in either case.
    if (!file_.close(error)) {
        return false;
    }
    if (!fits) {
        error = file_.name() + ": the sound is too long for a WAV file (4 GB)";
        return false;
    }
    return true;
}
