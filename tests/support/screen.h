// What an X display shows, for the e2e tests of the real program.
#pragma once

#include <string>

namespace support {

// The brightest channel value (0..255) of any pixel of the display's root
// window, or -1 when the display can't be read.
int brightestPixel(const std::string& display);

} // namespace support
