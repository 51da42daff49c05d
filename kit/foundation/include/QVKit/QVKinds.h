#pragma once

#include <QVKit/QVKitExport.h>

#include <foundation/Value.h>

#include <cstddef>
#include <optional>
#include <string>

namespace qvkit {

// The kinds a value can be tested for. A value reached through a const pointer is
// immutable: it passes Array and Dictionary, never the mutable kinds.
enum class Kind { String, Number, Date, Array, MutableArray, Dictionary, MutableDictionary };

// Whether value is present and can act as the kind. Strings must also be non-empty; numbers
// include booleans, which the platform keeps as numbers too. None values and null pointers fail.
QVKIT_EXPORT bool isValid(Kind kind, const foundation::Value* value);
QVKIT_EXPORT bool isValid(Kind kind, foundation::Value* value);
QVKIT_EXPORT bool isValid(Kind kind, const std::optional<foundation::Value>& value);
inline bool isValid(Kind, std::nullptr_t) { return false; }

// The string kind test for a plain string: present and non-empty.
QVKIT_EXPORT bool isValid(const std::optional<std::string>& text);

} // namespace qvkit
