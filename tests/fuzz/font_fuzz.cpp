// libFuzzer entry for the font definition reader: any bytes as font.txt must
// load or fail with its messages, never read or write outside a buffer. The
// reader gets a stream over the input itself, as fast as the other targets.
#include "text/text.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The reader's messages are checked by the unit tests; here they would
    // only flood the console.
    static std::FILE* const quiet = std::freopen("/dev/null", "w", stdout);
    if (quiet == nullptr) {
        std::abort();
    }
    if (size == 0) {
        return 0; // fmemopen refuses an empty buffer; an empty file has no glyph
    }
    std::FILE* file = fmemopen(const_cast<uint8_t*>(data), size, "r");
    if (file == nullptr) {
        std::abort();
    }
    font.glyphs.clear();
    readFontDefinition(file);
    std::fclose(file);
    // "_" always stands for the space and "#" always starts a comment.
    if (font.glyphs.count('_') != 0 || font.glyphs.count('#') != 0) {
        std::abort();
    }
    return 0;
}
