#pragma once

#include <optional>
#include <string_view>

#include "qv/core/Value.h"

namespace qv::core::detail {

// Parses the old text form of property lists (see PropertyList.h).
std::optional<Value> parseOpenStepPropertyList(std::string_view text);

}  // namespace qv::core::detail
