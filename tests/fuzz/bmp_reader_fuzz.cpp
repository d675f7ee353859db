// libFuzzer entry for the BMP reader: any bytes must come back as a picture or
// as a refusal with a message, never as a read or write outside a buffer.
#include "assets/assets.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::unique_ptr<TextureImage> image = readBmpImageFromMemory(data, size, "fuzz.bmp");
    if (image && image->pixels.size() != size_t(image->width) * size_t(image->height) * 3) {
        std::abort(); // rows must be exactly width * 3 bytes
    }
    return 0;
}
