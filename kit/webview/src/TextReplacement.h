#pragma once

// Literal, case-sensitive replacement of every occurrence, scanning on after each inserted text
// (so a replacement that contains the target does not loop), in one pass over the text.

#include <string>
#include <string_view>

namespace qv::kit {

std::string replaceOccurrences(std::string_view text, std::string_view target, std::string_view replacement);

}  // namespace qv::kit
