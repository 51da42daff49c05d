/*
 * Reads a whole text as a decimal number in two passes: one walk checks the shape and copies the
 * characters into a plain string without grouping commas, then std::from_chars converts that copy.
 * Text that breaks the shape gives no value.
 */
#include "xml/DecimalFormatter.h"

#include <charconv>
#include <string>

namespace qv::preview {

namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

std::optional<double> DecimalFormatter::numberFromString(std::string_view text) const {
    // Rebuild the number without its grouping separators, checking the shape as we go.
    std::string plain;
    plain.reserve(text.size());
    std::size_t i = 0;
    // A leading plus is dropped because std::from_chars does not accept one; a minus is copied.
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) {
        if (text[i] == '-') plain.push_back('-');
        ++i;
    }
    std::size_t integerDigits = 0;
    for (; i < text.size(); ++i) {
        if (isDigit(text[i])) {
            plain.push_back(text[i]);
            // With 1,234.5 the comma is skipped and plain becomes 1234.5; in 1,,2 the first comma
            // has no digit after it, so the loop stops there and the end check refuses the text.
            ++integerDigits;
        } else if (text[i] == ',' && integerDigits > 0 && i + 1 < text.size() && isDigit(text[i + 1])) {
            continue;  // a grouping separator sits between digits
        } else {
            break;
        }
    }
    std::size_t fractionDigits = 0;
    if (i < text.size() && text[i] == '.') {
        plain.push_back('.');
        for (++i; i < text.size() && isDigit(text[i]); ++i, ++fractionDigits) plain.push_back(text[i]);
    }
    if (integerDigits + fractionDigits == 0) return std::nullopt;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        plain.push_back('e');
        ++i;
        if (i < text.size() && (text[i] == '-' || text[i] == '+')) plain.push_back(text[i++]);
        std::size_t exponentDigits = 0;
        for (; i < text.size() && isDigit(text[i]); ++i, ++exponentDigits) plain.push_back(text[i]);
        if (exponentDigits == 0) return std::nullopt;
    }
    if (i != text.size()) return std::nullopt;

    double value = 0.0;
    const char* begin = plain.data();
    const auto [end, error] = std::from_chars(begin, begin + plain.size(), value);
    // A value out of double's range, such as 1e999, ends here.
    if (error != std::errc() || end != begin + plain.size()) return std::nullopt;
    return value;
}

}  // namespace qv::preview
