// The show's whole state written down: every value the show's state lists
// name (driver/show_state.h), GL's read back, so that a seek can be held
// against a straight run line by line.
#pragma once

#include <string>

namespace support {

// "group.name=value" lines in the lists' order, floats to the last bit
// (hexadecimal). GL's values are read from the current context.
std::string snapshotShowState();

} // namespace support
