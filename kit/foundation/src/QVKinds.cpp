/*
 * Tests whether a value is present and of the wanted kind. The overloads differ in constness: the
 * mutable kinds pass only through a pointer to a non-const value.
 */
#include <QVKit/QVKinds.h>

namespace qv::kit {

bool isValid(Kind kind, const qv::core::Value* value) {
    if (!value) return false;
    switch (kind) {
        case Kind::String:
            // An empty string counts as invalid, though empty arrays and dictionaries pass.
            return value->isString() && !value->string()->empty();
        case Kind::Number:
            // Booleans count as numbers.
            return value->isNumber() || value->isBoolean();
        case Kind::Date:
            return value->isDate();
        case Kind::Array:
            return value->isArray();
        case Kind::Dictionary:
            return value->isDictionary();
        case Kind::MutableArray:
        case Kind::MutableDictionary:
        case Kind::Set:
            return false;
    }
    return false;
}

bool isValid(Kind kind, qv::core::Value* value) {
    if (value && kind == Kind::MutableArray) return value->isArray();
    if (value && kind == Kind::MutableDictionary) return value->isDictionary();
    return isValid(kind, static_cast<const qv::core::Value*>(value));
}

bool isValid(Kind kind, const std::optional<qv::core::Value>& value) {
    // The optional is const, so this picks the const overload and the mutable kinds fail.
    return isValid(kind, value ? &*value : nullptr);
}

bool isValid(const std::optional<std::string>& text) { return text && !text->empty(); }

}  // namespace qv::kit
