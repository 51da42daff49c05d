#pragma once

#include <string>

namespace qv::kit {

// The system's text for an error number, "Unknown error" for a number it does not know.
// Thread-safe, unlike strerror().
std::string systemErrorText(int number);

}  // namespace qv::kit
