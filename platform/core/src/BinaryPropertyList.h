#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "qv/core/Value.h"

namespace qv::core::detail {

// Reads a binary property list ("bplist00") straight into a Value, checking
// the object graph as it goes: none when the trailer, the offset table or a
// reference points outside the data, when the graph has a cycle, nests deeper
// than maximumNestingDepth or expands (shared objects count once per use)
// into more than maximumExpandedObjects values, or when an object is of a
// kind a property list cannot hold.
std::optional<Value> readBinaryPropertyList(std::string_view bytes);

// Shared objects are copied per reference, so a small file can stand for a
// huge tree; beyond this many values the document is refused.
inline constexpr std::uint64_t maximumExpandedObjects = std::uint64_t{1} << 24;

}  // namespace qv::core::detail
