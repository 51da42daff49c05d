#pragma once

#include <optional>
#include <string_view>

#include "qv/core/Value.h"

namespace qv::core::detail {

// Reads an XML property list straight into a Value, in one pass with an
// explicit stack (no recursion): none when the document is malformed or not
// UTF-8, uses an element or entity a property list does not have, or nests
// deeper than maximumNestingDepth. The DOCTYPE is skipped and nothing is ever loaded from
// outside the text.
std::optional<Value> readXMLPropertyList(std::string_view text);

}  // namespace qv::core::detail
