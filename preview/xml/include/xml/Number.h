#pragma once

#include <cstdint>
#include <variant>

namespace qv::preview {

// A number object: a boolean or a floating-point value, as XPath results and parsed decimal
// text give them. Conversions follow the usual number-object rules (true is 1, fractions
// truncate towards zero, out-of-range values clamp).
class Number {
public:
    explicit Number(bool value) : myValue(value) {}
    explicit Number(double value) : myValue(value) {}

    bool isBoolean() const { return std::holds_alternative<bool>(myValue); }

    double doubleValue() const;
    float floatValue() const { return static_cast<float>(doubleValue()); }
    std::int32_t intValue() const;
    std::int64_t longLongValue() const;
    bool boolValue() const { return doubleValue() != 0.0; }

    friend bool operator==(const Number&, const Number&) = default;

private:
    std::variant<bool, double> myValue;
};

}  // namespace qv::preview
