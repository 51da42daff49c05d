#pragma once

// Finding a byte string in a large text at memory speed: 16 positions at a time are tested for
// the needle's first and last byte together, and only where both match are the bytes between
// compared, so common first letters cost no more than rare ones.

#include <cstddef>
#include <string_view>

namespace qv::help {

// The offset of the first occurrence of needle in text at or after from; text.size() when
// there is none. An empty needle is found at from.
std::size_t findBytes(std::string_view text, std::string_view needle, std::size_t from);

}  // namespace qv::help
