// The BMP reader behind the texture table: turns a bottom-up DIB (core or
// 40-byte info header; palettised, direct or run-length coded) into RGB rows.
// The bytes come from outside the program, so every read and write is checked.
#include "assets/assets.h"
#include "assets/bmp_dib.h"

#include <cstdio>
#include <cstring>
#include <new>

using namespace bmp;

namespace {

// Far above any texture OpenGL 1.1 takes, and it keeps every size below in 32 bits.
// Fuzzing builds cap lower: two bytes of RLE may describe 800 MB of black, and
// clearing that much for such inputs would slow the fuzzer twentyfold.
#ifdef FUZZING_BUILD_MODE_UNSAFE_FOR_PRODUCTION
constexpr int64_t MAX_SIDE = 1024;
#else
constexpr int64_t MAX_SIDE = 16384;
#endif

constexpr size_t FILE_HEADER_SIZE = 14;
constexpr uint32_t CORE_HEADER_SIZE = 12;
constexpr uint32_t INFO_HEADER_SIZE = 40;
constexpr const char* UNKNOWN_FORMAT = "Unknown DIB file format.";
constexpr const char* CONVERSION_ERROR = "Image file conversion error.";
constexpr const char* OUT_OF_MEMORY = "Out of memory.";

std::unique_ptr<TextureImage> fail(const char* message) {
    std::fputs(message, stderr);
    const size_t length = std::strlen(message);
    if (length == 0 || message[length - 1] != '\n') {
        std::fputc('\n', stderr);
    }
    return nullptr;
}

std::unique_ptr<TextureImage> failToOpen(const char* fileName) {
    std::fprintf(stderr, "Failed to open DIB file %s.\n", fileName != nullptr ? fileName : "");
    return nullptr;
}

uint16_t readU16(const uint8_t* at) {
    return uint16_t(at[0] | at[1] << 8);
}

uint32_t readU32(const uint8_t* at) {
    return uint32_t(at[0]) | uint32_t(at[1]) << 8 | uint32_t(at[2]) << 16 | uint32_t(at[3]) << 24;
}

// Fills `dib` from the headers and the colour table; null, or the message to refuse with.
const char* parseHeaders(const uint8_t* bytes, size_t size, Dib& dib) {
    const bool fileHeader = size >= 2 && bytes[0] == 'B' && bytes[1] == 'M';
    const size_t infoAt = fileHeader ? FILE_HEADER_SIZE : 0;
    if (size < infoAt + 4) {
        return UNKNOWN_FORMAT;
    }
    const uint8_t* info = bytes + infoAt;
    const uint32_t headerSize = readU32(info);
    const bool core = headerSize == CORE_HEADER_SIZE && fileHeader;
    if (!core && headerSize != INFO_HEADER_SIZE) {
        return UNKNOWN_FORMAT;
    }
    if (size - infoAt < headerSize) {
        return UNKNOWN_FORMAT;
    }

    uint64_t coloursUsed = 0;
    uint64_t entrySize = 0;
    if (core) {
        dib.width = readU16(info + 4);
        dib.height = readU16(info + 6);
        dib.bitCount = readU16(info + 10);
        entrySize = 3;
    } else {
        dib.width = int32_t(readU32(info + 4));
        dib.height = int32_t(readU32(info + 8));
        dib.bitCount = readU16(info + 14);
        dib.compression = readU32(info + 16);
        coloursUsed = readU32(info + 32);
        entrySize = 4;
    }

    // Top-down pictures (negative height) are refused: nothing here needs them.
    if (dib.width <= 0 || dib.height <= 0 || dib.width > MAX_SIDE || dib.height > MAX_SIDE) {
        return CONVERSION_ERROR;
    }
    switch (dib.bitCount) {
    case 1:
    case 4:
    case 8:
    case 16:
    case 24:
    case 32:
        break;
    default:
        return CONVERSION_ERROR;
    }
    const bool compressionFits = dib.compression == COMPRESSION_NONE ||
                                 (dib.compression == COMPRESSION_RLE8 && dib.bitCount == 8) ||
                                 (dib.compression == COMPRESSION_RLE4 && dib.bitCount == 4);
    if (!compressionFits) {
        return CONVERSION_ERROR;
    }

    const uint64_t maxColours = uint64_t(1) << dib.bitCount;
    if (coloursUsed > maxColours) {
        return CONVERSION_ERROR;
    }
    // Direct-colour files may carry a table too; it is skipped, but it still sits
    // between the header and the pixels.
    const uint64_t paletteCount =
        coloursUsed != 0 ? coloursUsed : (dib.bitCount <= 8 ? maxColours : 0);
    const size_t paletteAt = infoAt + headerSize;
    const uint64_t paletteBytes = paletteCount * entrySize;
    if (paletteBytes > size - paletteAt) {
        return CONVERSION_ERROR;
    }
    uint64_t dataAt = paletteAt + paletteBytes;
    if (fileHeader) {
        const uint32_t offset = readU32(bytes + 10);
        if (offset < dataAt || offset > size) {
            return CONVERSION_ERROR;
        }
        dataAt = offset;
    }

    if (dib.bitCount <= 8) {
        dib.paletteCount = uint32_t(paletteCount);
        for (uint32_t i = 0; i < dib.paletteCount; ++i) {
            const uint8_t* entry = bytes + paletteAt + i * entrySize;
            dib.palette[i] = Rgb{entry[2], entry[1], entry[0]};
        }
    }
    dib.data = bytes + dataAt;
    dib.dataSize = size_t(size - dataAt);
    return nullptr;
}

// Expands a 5-bit channel so that 31 becomes 255, not 248.
uint8_t expand5(uint32_t value) {
    return uint8_t(value << 3 | value >> 2);
}

// Uncompressed rows, each padded to 4 bytes in the file; the caller has checked
// that all of them are there.
bool convertPlain(const Dib& dib, uint64_t stride, uint8_t* out) {
    for (int64_t y = 0; y < dib.height; ++y) {
        const uint8_t* row = dib.data + uint64_t(y) * stride;
        for (int64_t x = 0; x < dib.width; ++x, out += 3) {
            uint32_t index = 0;
            switch (dib.bitCount) {
            case 1:
                index = row[x >> 3] >> (7 - (x & 7)) & 1;
                break;
            case 4:
                index = row[x >> 1] >> ((x & 1) != 0 ? 0 : 4) & 15;
                break;
            case 8:
                index = row[x];
                break;
            case 16: {
                const uint32_t value = readU16(row + 2 * x);
                out[0] = expand5(value >> 10 & 31);
                out[1] = expand5(value >> 5 & 31);
                out[2] = expand5(value & 31);
                continue;
            }
            default: {
                const uint8_t* pixel = row + x * (dib.bitCount / 8);
                out[0] = pixel[2];
                out[1] = pixel[1];
                out[2] = pixel[0];
                continue;
            }
            }
            if (index >= dib.paletteCount) {
                return false;
            }
            out[0] = dib.palette[index].red;
            out[1] = dib.palette[index].green;
            out[2] = dib.palette[index].blue;
        }
    }
    return true;
}

} // namespace

std::unique_ptr<TextureImage> readBmpImageFromMemory(const uint8_t* bytes, size_t size,
                                                     const char* fileName) {
    if (bytes == nullptr || size == 0) {
        return failToOpen(fileName);
    }
    Dib dib;
    if (const char* message = parseHeaders(bytes, size, dib)) {
        return fail(message);
    }

    // The caps keep these well inside 32 bits; 64-bit arithmetic keeps them exact anyway.
    const uint64_t bitsPerRow = uint64_t(dib.width) * dib.bitCount;
    const uint64_t stride = (bitsPerRow + 31) / 32 * 4;
    if (dib.compression == COMPRESSION_NONE) {
        // The last row's alignment bytes are not needed, and some writers leave them out.
        const uint64_t needed = stride * uint64_t(dib.height - 1) + (bitsPerRow + 7) / 8;
        if (dib.dataSize < needed) {
            return fail(CONVERSION_ERROR);
        }
    }

    std::unique_ptr<TextureImage> image(new (std::nothrow) TextureImage);
    if (!image) {
        return fail(OUT_OF_MEMORY);
    }
    image->width = int32_t(dib.width);
    image->height = int32_t(dib.height);
    // std::vector reports a failed allocation only by throwing; it is caught
    // here so that it leaves the reader as its message.
    try {
        image->pixels.assign(size_t(dib.width * dib.height * 3), 0);
    } catch (const std::bad_alloc&) {
        return fail(OUT_OF_MEMORY);
    }

    const bool converted = dib.compression == COMPRESSION_NONE
                               ? convertPlain(dib, stride, image->pixels.data())
                               : decodeRle(dib, image->pixels.data());
    if (!converted) {
        return fail(CONVERSION_ERROR);
    }
    return image;
}

std::unique_ptr<TextureImage> readBmpImage(const char* fileName) {
    std::FILE* file = std::fopen(fileName, "rb");
    if (file == nullptr) {
        return failToOpen(fileName);
    }
    long length = -1;
    if (std::fseek(file, 0, SEEK_END) == 0) {
        length = std::ftell(file);
    }
    if (length <= 0 || std::fseek(file, 0, SEEK_SET) != 0) {
        std::fclose(file);
        return failToOpen(fileName);
    }
    std::unique_ptr<uint8_t[]> bytes(new (std::nothrow) uint8_t[size_t(length)]);
    if (!bytes) {
        std::fclose(file);
        return fail(OUT_OF_MEMORY);
    }
    const size_t read = std::fread(bytes.get(), 1, size_t(length), file);
    std::fclose(file);
    if (read != size_t(length)) {
        return failToOpen(fileName);
    }
    return readBmpImageFromMemory(bytes.get(), read, fileName);
}
