#pragma once

#include <unicode/unistr.h>

namespace qv::kit {

// text without white space and line ends (the Unicode White_Space property) at either end.
icu::UnicodeString unicodeTrimmed(const icu::UnicodeString& text);

}  // namespace qv::kit
