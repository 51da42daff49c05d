#include "StringConversions.h"

#include <charconv>
#include <limits>

namespace qv::preview::conversions {

namespace {

// Unicode white space (the space separators of category Z, line and paragraph separators)
// and the line breaks: the tab to carriage-return controls and next line.
bool isWhiteSpaceOrNewline(char32_t c) {
    return c == ' ' || (c >= '\t' && c <= '\r') || c == 0x85 || c == 0xA0 || c == 0x1680 ||
           (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F || c == 0x3000;
}

// The length of the white-space character that starts at i, or 0 when there is none there.
// Every such character above U+007F takes two or three bytes in UTF-8.
std::size_t whiteSpaceLengthAt(std::string_view text, std::size_t i) {
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[i + k]); };
    const std::size_t available = text.size() - i;
    const unsigned char lead = byte(0);
    if (lead < 0x80) return isWhiteSpaceOrNewline(lead) ? 1 : 0;
    if (lead >= 0xC2 && lead <= 0xDF && available >= 2 && (byte(1) & 0xC0) == 0x80) {
        return isWhiteSpaceOrNewline(char32_t(lead & 0x1F) << 6 | (byte(1) & 0x3F)) ? 2 : 0;
    }
    if (lead >= 0xE0 && lead <= 0xEF && available >= 3 && (byte(1) & 0xC0) == 0x80 && (byte(2) & 0xC0) == 0x80) {
        const char32_t c = char32_t(lead & 0x0F) << 12 | char32_t(byte(1) & 0x3F) << 6 | (byte(2) & 0x3F);
        return isWhiteSpaceOrNewline(c) ? 3 : 0;
    }
    return 0;
}

bool isContinuationByte(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

std::string_view skipLeadingWhiteSpace(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size()) {
        const std::size_t length = whiteSpaceLengthAt(text, i);
        if (length == 0) break;
        i += length;
    }
    return text.substr(i);
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }

template <typename Integer>
Integer leadingInteger(std::string_view text) {
    text = skipLeadingWhiteSpace(text);
    bool negative = false;
    if (!text.empty() && (text[0] == '+' || text[0] == '-')) {
        negative = text[0] == '-';
        text.remove_prefix(1);
    }
    Integer value = 0;
    for (const char c : text) {
        if (!isDigit(c)) break;
        const int digit = c - '0';
        // Accumulate towards the sign so that the minimum value is reachable.
        if (negative) {
            if (value < (std::numeric_limits<Integer>::min() + digit) / 10) return std::numeric_limits<Integer>::min();
            value = value * 10 - digit;
        } else {
            if (value > (std::numeric_limits<Integer>::max() - digit) / 10) return std::numeric_limits<Integer>::max();
            value = value * 10 + digit;
        }
    }
    return value;
}

// from_chars leaves the value alone when the number does not fit; the text tells which way it
// went: a negative exponent or a zero integer part underflows to 0, anything else overflows.
double outOfRange(std::string_view number) {
    const bool negative = number.starts_with('-');
    if (negative) number.remove_prefix(1);
    const std::size_t exponent = number.find_first_of("eE");
    const bool underflow = (exponent != std::string_view::npos && number.substr(exponent + 1).starts_with('-')) ||
                           number.find_first_not_of('0') == std::string_view::npos ||
                           number[number.find_first_not_of('0')] == '.';
    const double magnitude = underflow ? 0.0 : std::numeric_limits<double>::infinity();
    return negative ? -magnitude : magnitude;
}

}  // namespace

std::string_view trimWhiteSpaceAndNewlines(std::string_view text) {
    text = skipLeadingWhiteSpace(text);
    std::size_t end = text.size();
    while (end > 0) {
        std::size_t start = end - 1;
        while (start > 0 && isContinuationByte(text[start])) --start;
        if (whiteSpaceLengthAt(text, start) != end - start) break;
        end = start;
    }
    return text.substr(0, end);
}

double leadingDouble(std::string_view text) {
    text = skipLeadingWhiteSpace(text);
    if (!text.empty() && text[0] == '+') text.remove_prefix(1);
    double value = 0.0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error == std::errc::result_out_of_range) return outOfRange(text.substr(0, end - text.data()));
    return error == std::errc() ? value : 0.0;
}

std::int32_t leadingInt32(std::string_view text) { return leadingInteger<std::int32_t>(text); }

std::int64_t leadingInt64(std::string_view text) { return leadingInteger<std::int64_t>(text); }

bool leadingBool(std::string_view text) {
    text = skipLeadingWhiteSpace(text);
    if (!text.empty() && (text[0] == '+' || text[0] == '-')) text.remove_prefix(1);
    while (!text.empty() && text[0] == '0') text.remove_prefix(1);
    if (text.empty()) return false;
    const char c = text[0];
    return c == 'Y' || c == 'y' || c == 'T' || c == 't' || (c >= '1' && c <= '9');
}

}  // namespace qv::preview::conversions
