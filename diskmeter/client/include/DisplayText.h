#pragma once

#include <cstdint>
#include <string>

namespace qv::scanreader {

// A byte count for people: "512 B", "1.5 KiB", "20.0 GiB" (powers of 1024).
std::string humanSize(std::uint64_t bytes);

// The text with control characters (which would move a terminal's cursor) shown as "?".
std::string printable(std::string text);

}  // namespace qv::scanreader
