// libFuzzer entry for the font definition reader: any bytes as font.txt must
// load or fail with its messages, never read or write outside a buffer.
#include "text/text.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

char scratchPath[] = "/tmp/vyx-font-fuzz-XXXXXX";

// A scratch directory for font.txt, opened once. The loader's messages are
// checked by the unit tests; here they would only flood the console.
int scratchDirectory() {
    static const int directory = [] {
        if (std::freopen("/dev/null", "w", stdout) == nullptr) {
            return -1;
        }
        if (mkdtemp(scratchPath) == nullptr) {
            return -1;
        }
        std::atexit([] {
            unlinkat(scratchDirectory(), "font.txt", 0);
            rmdir(scratchPath);
        });
        return open(scratchPath, O_RDONLY | O_DIRECTORY);
    }();
    return directory;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // loadFont reads font.txt in the working directory; libFuzzer itself
    // resolves its corpus and artifact paths against it, so it is only lent.
    const int scratch = scratchDirectory();
    const int home = open(".", O_RDONLY | O_DIRECTORY);
    if (scratch < 0 || home < 0 || fchdir(scratch) != 0) {
        std::abort();
    }
    std::FILE* file = std::fopen("font.txt", "wb");
    if (file == nullptr || std::fwrite(data, 1, size, file) != size || std::fclose(file) != 0) {
        std::abort();
    }
    font.glyphs.clear();
    loadFont();
    if (fchdir(home) != 0) {
        std::abort();
    }
    close(home);
    // "_" always stands for the space and "#" always starts a comment.
    if (font.glyphs.count('_') != 0 || font.glyphs.count('#') != 0 || font.textureSlot != 4) {
        std::abort();
    }
    return 0;
}
