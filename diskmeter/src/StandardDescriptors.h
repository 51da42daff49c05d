#pragma once

// Descriptors 0, 1 and 2 are open before the program opens anything else.
// A parent may start us with some of them closed; the next file opened would
// then take that number, and whatever is written to standard error (the
// mount-point lines) would land inside it.

namespace qv::diskmeter {

// Opens /dev/null on each of 0, 1 and 2 that is closed. False when one of
// them stays closed (no /dev/null to be had).
bool openStandardDescriptors();

}  // namespace qv::diskmeter
