// The BMP reader behind the texture table: turns a bottom-up DIB (core or
// 40-byte info header; palettised, direct or run-length coded) into RGB rows.
// The bytes come from outside the program, so every read and write is checked.
#include "assets/assets.h"
#include "assets/bmp_dib.h"

#include "platform/platform.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <new>
#include <sys/stat.h>

using namespace bmp;

namespace {

// Far above any texture OpenGL 1.1 takes, and it keeps every size below in 32 bits.
constexpr int64_t MAX_SIDE = 16384;
// The most one picture may make the program hold, whatever its header claims:
// a few bytes of run-length data can describe a picture of any size.
constexpr uint64_t MAX_PICTURE_BYTES = uint64_t(64) << 20;
// Bytes held per pixel: the RGB image the texture table keeps for the run,
// and the texture GL makes of it (Mesa's llvmpipe keeps RGB as four bytes).
constexpr uint64_t IMAGE_BYTES_PER_PIXEL = 3;
constexpr uint64_t TEXTURE_BYTES_PER_PIXEL = 4;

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

    // The table holds as many entries as colours-used says, even more than an
    // index of this depth can reach; those are skipped with it. Direct-colour
    // files may carry a table too; it is skipped, but it still sits between the
    // header and the pixels.
    const uint64_t reachable = dib.bitCount <= 8 ? uint64_t(1) << dib.bitCount : 0;
    const uint64_t tableEntries = coloursUsed != 0 ? coloursUsed : reachable;
    const size_t paletteAt = infoAt + headerSize;
    const uint64_t paletteBytes = tableEntries * entrySize;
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
        dib.paletteCount = uint32_t(std::min(tableEntries, reachable));
        for (uint32_t i = 0; i < dib.paletteCount; ++i) {
            const uint8_t* entry = bytes + paletteAt + i * entrySize;
            dib.palette[i] = Rgb{entry[2], entry[1], entry[0]};
        }
    }
    dib.data = bytes + dataAt;
    dib.dataSize = size_t(size - dataAt);
    return nullptr;
}

// Whether a picture of `pixels` read from `fileBytes` of file stays within
// MAX_PICTURE_BYTES at its peaks: the file's bytes with the image decoded from
// them, then the image with its texture once the file's bytes are gone.
bool fitsMemoryBudget(uint64_t fileBytes, uint64_t pixels) {
    const uint64_t decoding = fileBytes + pixels * IMAGE_BYTES_PER_PIXEL;
    const uint64_t drawing = pixels * (IMAGE_BYTES_PER_PIXEL + TEXTURE_BYTES_PER_PIXEL);
    return decoding <= MAX_PICTURE_BYTES && drawing <= MAX_PICTURE_BYTES;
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

    // Refused before anything is allocated for it.
    if (!fitsMemoryBudget(size, uint64_t(dib.width) * uint64_t(dib.height))) {
        return fail(CONVERSION_ERROR);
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
    std::FILE* file = platform::openDataFile(fileName, "rb");
    if (file == nullptr) {
        return failToOpen(fileName);
    }
    struct stat info;
    if (fstat(fileno(file), &info) != 0 || info.st_size <= 0) {
        std::fclose(file);
        return failToOpen(fileName);
    }
    const uint64_t length = uint64_t(info.st_size);
    // A file past the budget is refused before it is read: no header of it can help.
    if (!fitsMemoryBudget(length, 0)) {
        std::fclose(file);
        return fail(CONVERSION_ERROR);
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
