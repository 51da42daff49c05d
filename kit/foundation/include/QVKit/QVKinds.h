#pragma once

#include <QVKit/QVKitExport.h>

#include <qv/core/Value.h>

#include <concepts>
#include <cstddef>
#include <optional>
#include <string>

namespace qv::kit {

// The kinds a value can be tested for. A value reached through a const pointer is
// immutable: it passes Array and Dictionary, never the mutable kinds.
enum class Kind { String, Number, Date, Array, MutableArray, Dictionary, MutableDictionary, Set };

// Whether value is present and can act as the kind. Strings must also be non-empty; numbers
// include booleans, which the platform keeps as numbers too. None values and null pointers fail.
// No Value is a set (property lists and JSON have none), so Set fails every Value.
QVKIT_EXPORT bool isValid(Kind kind, const qv::core::Value* value);
QVKIT_EXPORT bool isValid(Kind kind, qv::core::Value* value);
QVKIT_EXPORT bool isValid(Kind kind, const std::optional<qv::core::Value>& value);
inline bool isValid(Kind, std::nullptr_t) { return false; }

// A collection of unique elements that a new element can be added to: std::set,
// std::unordered_set and their like, not multisets or maps.
template <class Collection>
concept SetCollection = std::same_as<typename Collection::key_type, typename Collection::value_type> &&
    requires(Collection set, const typename Collection::value_type& element) {
    { set.insert(element).second } -> std::convertible_to<bool>;
};

// The kind tests for the kit's C++ sets: a present set passes Set and no other kind.
template <SetCollection Set>
bool isValid(Kind kind, const Set* set) {
    return set && kind == Kind::Set;
}

// The string kind test for a plain string: present and non-empty.
QVKIT_EXPORT bool isValid(const std::optional<std::string>& text);

}  // namespace qv::kit
