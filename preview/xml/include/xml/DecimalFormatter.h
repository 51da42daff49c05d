#pragma once

#include <optional>
#include <string_view>

namespace qv::preview {

// Reads decimal numbers the same way in every locale: an optional sign, digits with optional
// comma grouping separators, an optional full stop and fraction, an optional exponent
// ("1,234.5", "-0.25", "6.02E23"). The whole text must be the number.
class DecimalFormatter {
public:
    std::optional<double> numberFromString(std::string_view text) const;
};

}  // namespace qv::preview
