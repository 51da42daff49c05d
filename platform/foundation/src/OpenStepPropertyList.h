#pragma once

#include <optional>
#include <string_view>

#include "foundation/Value.h"

namespace foundation::detail {

// Parses the old text form of property lists (see PropertyList.h).
std::optional<Value> parseOpenStepPropertyList(std::string_view text);

}  // namespace foundation::detail
