// Writes BMP bytes for tests and benchmarks; see bmp_writer.h. Fields are stored
// as given so that tests can describe broken files as easily as good ones.
#include "support/bmp_writer.h"

#include <cstdio>

namespace {

// Low byte first, the order BMP keeps numbers in: 0x1234 goes out as 34 12. The casts drop
// everything above bit 15, which is why putU32 can pass its whole value for the low half.
void putU16(std::vector<uint8_t>& out, uint32_t value) {
    out.push_back(uint8_t(value));
    out.push_back(uint8_t(value >> 8));
}

void putU32(std::vector<uint8_t>& out, uint32_t value) {
    putU16(out, value);
    putU16(out, value >> 16);
}

// Overwrites four bytes that are already there and never grows the vector, so `at + 3` has to lie
// inside it.
void setU32(std::vector<uint8_t>& out, size_t at, uint32_t value) {
    for (int i = 0; i < 4; ++i) {
        out[at + i] = uint8_t(value >> (8 * i));
    }
}

} // namespace

std::vector<uint8_t> buildBmp(const BmpFile& file) {
    std::vector<uint8_t> out;
    if (file.fileHeader) {
        out = {'B', 'M'};
        // These zeros hold the places: after the two signature bytes the size sits at byte 2 and
        // the offset at byte 10, where setU32 fills them in once both are known.
        putU32(out, 0); // file size, set at the end
        putU32(out, 0); // reserved
        putU32(out, 0); // pixel-data offset, set below
    }
    const bool core = file.headerSize == 12;
    std::vector<uint8_t> info;
    putU32(info, file.headerSize);
    if (core) {
        // The core header has 16 bits a side, so larger values wrap: 65537 is stored as 1.
        putU16(info, uint16_t(file.width));
        putU16(info, uint16_t(file.height));
        putU16(info, file.planes);
        putU16(info, file.bitCount);
    } else {
        putU32(info, uint32_t(file.width));
        putU32(info, uint32_t(file.height));
        putU16(info, file.planes);
        putU16(info, file.bitCount);
        putU32(info, file.compression);
        putU32(info, uint32_t(file.pixelData.size())); // image size
        putU32(info, 2835);                            // 72 dpi, both ways
        putU32(info, 2835);
        putU32(info, file.coloursUsed);
        putU32(info, 0); // colours important
        // Cuts as well as pads: a headerSize of 16 ends right after bitCount, while the size field
        // still says 16.
        info.resize(file.headerSize, 0);
    }
    out.insert(out.end(), info.begin(), info.end());
    for (const BmpColour& colour : file.palette) {
        out.push_back(colour.blue);
        out.push_back(colour.green);
        out.push_back(colour.red);
        if (!core) {
            out.push_back(0);
        }
    }
    // Counted from the start of `out`, so the default file gives 14 + 40 = 54.
    size_t offset = out.size();
    if (file.pixelOffset >= 0) {
        offset = size_t(file.pixelOffset);
        if (offset > out.size()) {
            out.resize(offset, 0xAA);
        }
    }
    out.insert(out.end(), file.pixelData.begin(), file.pixelData.end());
    if (file.fileHeader) {
        setU32(out, 2, uint32_t(out.size()));
        setU32(out, 10, uint32_t(offset));
    }
    return out;
}

std::vector<uint8_t> padBmpRows(const std::vector<std::vector<uint8_t>>& rows, uint8_t fill) {
    std::vector<uint8_t> out;
    for (const std::vector<uint8_t>& row : rows) {
        out.insert(out.end(), row.begin(), row.end());
        // The outer % 4 turns a padding of 4 into none: a row of 9 bytes gains 3, a row of 12
        // gains 0.
        out.resize(out.size() + (4 - row.size() % 4) % 4, fill);
    }
    return out;
}

// `rgb` must hold width * height * 3 bytes and neither side may be negative; nothing here checks
// it.
std::vector<uint8_t> makeBmp24(int32_t width, int32_t height, const std::vector<uint8_t>& rgb) {
    std::vector<std::vector<uint8_t>> rows(static_cast<size_t>(height));
    for (int32_t y = 0; y < height; ++y) {
        for (int32_t x = 0; x < width; ++x) {
            const uint8_t* pixel = rgb.data() + (size_t(y) * width + x) * 3;
            rows[y].insert(rows[y].end(), {pixel[2], pixel[1], pixel[0]});
        }
    }
    BmpFile file;
    file.width = width;
    file.height = height;
    file.pixelData = padBmpRows(rows);
    return buildBmp(file);
}

bool writeFileBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::FILE* out = std::fopen(path.c_str(), "wb");
    if (out == nullptr) {
        return false;
    }
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), out) == bytes.size();
    // fclose comes first so that the file is closed after a short write too, and a failure while
    // flushing counts.
    return std::fclose(out) == 0 && written;
}

bool writeBmp24(const std::string& path, int32_t width, int32_t height,
                const std::vector<uint8_t>& rgb) {
    return writeFileBytes(path, makeBmp24(width, height, rgb));
}

std::vector<uint8_t> encodeRle8(int32_t width, int32_t height,
                                const std::vector<uint8_t>& indices) {
    std::vector<uint8_t> out;
    for (int32_t y = 0; y < height; ++y) {
        const uint8_t* row = indices.data() + size_t(y) * width;
        int32_t x = 0;
        while (x < width) {
            int32_t repeat = 1;
            // The count must fit one byte: 300 equal pixels become runs of 255 and 45.
            while (x + repeat < width && repeat < 255 && row[x + repeat] == row[x]) {
                ++repeat;
            }
            if (repeat >= 3) {
                out.insert(out.end(), {uint8_t(repeat), row[x]});
                x += repeat;
                continue;
            }
            // Gather pixels up to the next run of three; an absolute run needs at
            // least three pixels, so shorter stretches go out as runs of one.
            int32_t end = x;
            // Takes at least one pixel, since a run of three at `x` was handled above, so the
            // outer loop always advances. For 5 6 7 7 7 it stops after 5 6, which go out as 1 5 1
            // 6.
            while (end < width && end - x < 255 &&
                   !(end + 2 < width && row[end] == row[end + 1] && row[end] == row[end + 2])) {
                ++end;
            }
            const int32_t count = end - x;
            if (count < 3) {
                for (int32_t i = 0; i < count; ++i) {
                    out.insert(out.end(), {1, row[x + i]});
                }
            } else {
                // After a zero byte, the values 0, 1 and 2 are escape codes, so only counts from 3
                // up can mean an absolute run.
                out.insert(out.end(), {0, uint8_t(count)});
                out.insert(out.end(), row + x, row + x + count);
                // Absolute runs are padded to an even length, but the count leaves the padding
                // out: 4 5 6 is stored as 0 3 4 5 6 0.
                if (count % 2 != 0) {
                    out.push_back(0);
                }
            }
            x += count;
        }
        if (y + 1 < height) {
            out.insert(out.end(), {0, 0});
        }
    }
    // Written even when height is 0, where it is the whole output.
    out.insert(out.end(), {0, 1});
    return out;
}
