#pragma once

// Text folded for searching: letter case and diacritical marks removed, so that a plain
// substring search of one folded text in another ignores both ("É" and "e" fold alike).

#include <cstddef>
#include <string>
#include <string_view>

#include "qv/foundation/Export.h"

namespace qv::foundation {

// The search form of text: canonically decomposed, without combining marks (Unicode category
// Mn), then fully case-folded and recomposed. ASCII passes through a byte-wise fast path, so
// folding mostly-ASCII page texts costs little more than a copy. Malformed UTF-8 reads as U+FFFD.
QV_FOUNDATION_EXPORT std::string foldedForSearch(std::string_view text);

// Whether the folded forms contain one another: text contains term ignoring case and
// diacritics. An empty term is contained everywhere. Callers that search the same text many
// times fold it once and compare folded texts with std::string_view::find.
QV_FOUNDATION_EXPORT bool containsIgnoringCaseAndDiacritics(std::string_view text, std::string_view term);

}  // namespace qv::foundation
