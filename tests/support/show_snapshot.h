// The show's whole state written down: every value the show's state lists
// name (show/show_state.h), GL's read back, so that a seek can be held
// against a straight run line by line.
#pragma once

#include <string>

class StateVisitor;

namespace support {

// "group.name=value" lines in the lists' order, floats to the last bit
// (hexadecimal). GL's values are read from the current context.
std::string snapshotShowState();
// The same of the values one list names (visitGlState, say).
std::string snapshotState(void (*list)(StateVisitor& visitor));

} // namespace support
