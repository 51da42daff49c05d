/*
 * Turns numbers into text for one locale and reads such text back, through an ICU number format
 * that is built on first use. Each setter stores its value and drops the engine, so the next
 * conversion builds a new one. Because a conversion may write to the object in this way, two
 * threads must not use one formatter at the same time.
 */
#include "qv/foundation/NumberFormatter.h"

#include "ICUText.h"

#include <unicode/fmtable.h>
#include <unicode/locid.h>
#include <unicode/numfmt.h>

namespace qv::foundation {

struct NumberFormatter::Engine {
    std::unique_ptr<icu::NumberFormat> format;
};

NumberFormatter::NumberFormatter() : myLocale(icu::Locale::getDefault().getName()) {}

NumberFormatter::~NumberFormatter() = default;

// The engine is left out on purpose: the copy takes the settings and builds its own on first use,
// so no ICU object is shared.
NumberFormatter::NumberFormatter(const NumberFormatter& other)
    : myLocale(other.myLocale), myMaximumFractionDigits(other.myMaximumFractionDigits),
      myMaximumSignificantDigits(other.myMaximumSignificantDigits) {}

NumberFormatter& NumberFormatter::operator=(const NumberFormatter& other) {
    // Moving the temporary in also replaces the old engine with the temporary's empty one;
    // otherwise the old locale would stay in use.
    if (this != &other) *this = NumberFormatter(other);
    return *this;
}

NumberFormatter::NumberFormatter(NumberFormatter&& other) noexcept = default;
NumberFormatter& NumberFormatter::operator=(NumberFormatter&& other) noexcept = default;

void NumberFormatter::setLocale(const std::string& identifier) {
    myLocale = identifier;
    myEngine.reset();
}

void NumberFormatter::setMaximumFractionDigits(int digits) {
    myMaximumFractionDigits = digits;
    myEngine.reset();
}

void NumberFormatter::setMaximumSignificantDigits(int digits) {
    myMaximumSignificantDigits = digits;
    myEngine.reset();
}

NumberFormatter::Engine& NumberFormatter::engine() {
    if (myEngine) return *myEngine;
    myEngine = std::make_unique<Engine>();
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::NumberFormat> format(icu::NumberFormat::createInstance(icu::Locale(myLocale.c_str()), status));
    // A locale ICU refuses leaves an engine with a null format. It is kept, so creation is not
    // tried again until a setter resets it, and both conversions check for the null.
    if (U_FAILURE(status) || !format) return *myEngine;
    format->setGroupingUsed(false);
    format->setMaximumFractionDigits(myMaximumFractionDigits);
    myEngine->format = std::move(format);
    return *myEngine;
}

std::string NumberFormatter::stringFromNumber(const core::Value& number) {
    auto& format = engine().format;
    if (!format) return {};
    icu::UnicodeString text;
    // Integers go first to the 64-bit overload, which keeps digits a double would round:
    // 9007199254740993 has no exact double.
    if (const auto integer = number.integer())
        format->format(static_cast<int64_t>(*integer), text);
    else if (const auto real = number.number())
        format->format(*real, text);
    else if (const auto boolean = number.boolean())
        format->format(static_cast<int64_t>(*boolean ? 1 : 0), text);
    else
        return {};
    return icutext::toUTF8(text);
}

std::optional<core::Value> NumberFormatter::numberFromString(const std::string& text) {
    auto& format = engine().format;
    if (!format) return std::nullopt;
    const icu::UnicodeString source = icutext::fromUTF8(text);
    icu::Formattable result;
    icu::ParsePosition position(0);
    format->parse(source, result, position);
    // ICU stops quietly at the first character it cannot use, so the whole text must have been
    // read: "12abc" stops at index 2 of 5 and gives none.
    if (position.getErrorIndex() >= 0 || position.getIndex() == 0 || position.getIndex() != source.length())
        return std::nullopt;
    UErrorCode status = U_ZERO_ERROR;
    if (result.getType() == icu::Formattable::kLong || result.getType() == icu::Formattable::kInt64)
        return core::Value(static_cast<std::int64_t>(result.getInt64(status)));
    const double real = result.getDouble(status);
    if (U_FAILURE(status)) return std::nullopt;
    return core::Value(real);
}

}  // namespace qv::foundation
