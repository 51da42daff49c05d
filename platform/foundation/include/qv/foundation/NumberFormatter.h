#pragma once

#include "qv/foundation/Export.h"

#include "qv/core/Value.h"

#include <memory>
#include <optional>
#include <string>

namespace qv::foundation {

// A number formatter backed by ICU: plain decimal text without grouping in a locale (the
// process's default one unless set).
// Not thread-safe: one instance is used by one thread at a time (conversions change it too).
class QV_FOUNDATION_EXPORT NumberFormatter {
public:
    NumberFormatter();
    ~NumberFormatter();
    // Copies take the settings; each copy builds its own engine.
    NumberFormatter(const NumberFormatter& other);
    NumberFormatter& operator=(const NumberFormatter& other);
    NumberFormatter(NumberFormatter&& other) noexcept;
    NumberFormatter& operator=(NumberFormatter&& other) noexcept;

    const std::string& locale() const { return myLocale; }
    void setLocale(const std::string& identifier);

    int maximumFractionDigits() const { return myMaximumFractionDigits; }
    void setMaximumFractionDigits(int digits);
    // Only stored: plain formatting uses fraction digits, not significant ones.
    int maximumSignificantDigits() const { return myMaximumSignificantDigits; }
    void setMaximumSignificantDigits(int digits);

    // "" for a value that is not a number (booleans count as 1 and 0).
    std::string stringFromNumber(const core::Value& number);
    // An integer when the text holds one that fits, else a real; none unless the whole text
    // is a number.
    std::optional<core::Value> numberFromString(const std::string& text);

private:
    struct Engine;
    Engine& engine();

    std::string myLocale;
    int myMaximumFractionDigits = 3;
    int myMaximumSignificantDigits = 6;
    std::unique_ptr<Engine> myEngine;
};

}  // namespace qv::foundation
