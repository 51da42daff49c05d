#pragma once

#include <QVKit/QVKitExport.h>

#include <qv/core/Value.h>

#include <memory>
#include <optional>
#include <string>

namespace qv::kit {

// The platform number formatter the kit's QVNumberFormatter wraps, backed by ICU: plain
// decimal text without grouping in a locale (the user's current one unless set). Like the
// platform's, one instance must not be used by two threads at once.
class QVKIT_EXPORT NumberFormatter {
public:
    NumberFormatter();
    ~NumberFormatter();
    NumberFormatter(const NumberFormatter&) = delete;
    NumberFormatter& operator=(const NumberFormatter&) = delete;

    const std::string& locale() const { return myLocale; }
    void setLocale(const std::string& identifier);

    int maximumFractionDigits() const { return myMaximumFractionDigits; }
    void setMaximumFractionDigits(int digits);
    // Only stored: like the platform's, plain formatting uses fraction digits, not significant ones.
    int maximumSignificantDigits() const { return myMaximumSignificantDigits; }
    void setMaximumSignificantDigits(int digits);

    // "" for a value that is not a number (booleans count as 1 and 0).
    std::string stringFromNumber(const qv::core::Value& number);
    // An integer when the text holds one that fits, else a real; none unless the whole text
    // is a number.
    std::optional<qv::core::Value> numberFromString(const std::string& text);

private:
    struct Engine;
    Engine& engine();

    std::string myLocale;
    int myMaximumFractionDigits = 3;
    int myMaximumSignificantDigits = 6;
    std::unique_ptr<Engine> myEngine;
};

}  // namespace qv::kit
