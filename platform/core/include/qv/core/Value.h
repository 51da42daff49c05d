#pragma once

#include "qv/core/Export.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>
#include <vector>

#include "qv/core/Bytes.h"
#include "qv/core/Date.h"

namespace qv::core {

class Value;

using Array = std::vector<Value>;
// Keys sorted, so descriptions and comparisons do not depend on insertion order.
using Dictionary = std::map<std::string, Value, std::less<>>;


// One tree-shaped value for property lists, JSON bodies, bound values and
// file entries. A default-constructed Value is "none" (JSON null; absent).
// A plain value: not thread-safe; share it const, or give each thread its own copy.
class QV_CORE_EXPORT Value {
public:
    enum class Kind { None, Boolean, Integer, Real, String, Data, Date, Array, Dictionary };

    Value() = default;
    Value(std::nullptr_t) {}
    Value(bool value) : myStorage(value) {}
    // Any integer type; unsigned values above the signed 64-bit range wrap,
    // which is how property lists store them as well.
    template <class Integer, std::enable_if_t<std::is_integral_v<Integer> && !std::is_same_v<Integer, bool>, int> = 0>
    Value(Integer value) : myStorage(static_cast<std::int64_t>(value)) {}
    Value(double value) : myStorage(value) {}
    Value(float value) : myStorage(static_cast<double>(value)) {}
    Value(const char* text);  // null gives none, never a boolean
    Value(std::string text) : myStorage(std::move(text)) {}
    Value(std::string_view text) : myStorage(std::string(text)) {}
    Value(qv::core::Data bytes) : myStorage(std::move(bytes)) {}
    Value(qv::core::Date date) : myStorage(date) {}
    Value(qv::core::Array items) : myStorage(std::move(items)) {}
    Value(qv::core::Dictionary entries) : myStorage(std::move(entries)) {}

    Kind kind() const { return static_cast<Kind>(myStorage.index()); }
    bool isNone() const { return kind() == Kind::None; }
    bool isBoolean() const { return kind() == Kind::Boolean; }
    bool isInteger() const { return kind() == Kind::Integer; }
    bool isReal() const { return kind() == Kind::Real; }
    bool isNumber() const { return isInteger() || isReal(); }  // booleans are not numbers here
    bool isString() const { return kind() == Kind::String; }
    bool isData() const { return kind() == Kind::Data; }
    bool isDate() const { return kind() == Kind::Date; }
    bool isArray() const { return kind() == Kind::Array; }
    bool isDictionary() const { return kind() == Kind::Dictionary; }

    // Typed reads: none (or a null pointer) when the value is of another kind.
    std::optional<bool> boolean() const;
    std::optional<std::int64_t> integer() const;  // integers only
    std::optional<double> number() const;         // integers and reals, as double
    std::optional<qv::core::Date> date() const;
    const std::string* string() const;
    const qv::core::Data* data() const;
    const qv::core::Array* array() const;
    qv::core::Array* array();
    const qv::core::Dictionary* dictionary() const;
    qv::core::Dictionary* dictionary();

    // The entry for key when this is a dictionary holding it; else null.
    const Value* find(std::string_view key) const;
    // The item at index when this is an array long enough; else null.
    const Value* at(std::size_t index) const;

    // Text for "%@": a string unchanged, numbers as decimal text ("1"/"0" for
    // booleans), dates as Date::description(), data as "<0aff>", arrays as
    // "(\n    a,\n    b\n)", dictionaries as "{\n    key = value;\n}",
    // none as "(null)".
    std::string description() const;

    // Same kind and content; an integer and a real compare by numeric value.
    friend QV_CORE_EXPORT bool operator==(const Value& left, const Value& right);

private:
    std::variant<std::monostate, bool, std::int64_t, double, std::string, qv::core::Data, qv::core::Date,
                 qv::core::Array, qv::core::Dictionary>
        myStorage;
};

}  // namespace qv::core
