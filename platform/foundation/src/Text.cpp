/*
 * Trims, changes case, compares and slices UTF-8 text by way of ICU's UTF-16 strings. The UTF16
 * functions count 16-bit units, so a character above U+FFFF counts as two. Case changes use the
 * root locale and so do not vary with the user's language.
 */
#include "qv/foundation/Text.h"

#include "ICUText.h"

#include <unicode/locid.h>
#include <unicode/normlzr.h>
#include <unicode/uchar.h>

#include <climits>

namespace qv::foundation {

using icutext::fromUTF8;
using icutext::toUTF8;

namespace {

// ICU indexes are signed 32-bit. Clamping lets a length such as npos reach to the end instead of
// turning negative.
int32_t unitIndex(std::size_t index) { return index > INT32_MAX ? INT32_MAX : static_cast<int32_t>(index); }

}  // namespace

std::string trimmedText(std::string_view text) {
    const icu::UnicodeString source = fromUTF8(text);
    int32_t start = 0;
    int32_t end = source.length();
    while (start < end && u_isUWhiteSpace(source.char32At(start))) start = source.moveIndex32(start, 1);
    while (end > start) {
        // Steps by whole code points, so a surrogate pair is never split.
        const int32_t previous = source.moveIndex32(end, -1);
        if (!u_isUWhiteSpace(source.char32At(previous))) break;
        end = previous;
    }
    return toUTF8(source.tempSubStringBetween(start, end));
}

std::string upperCased(std::string_view text) { return toUTF8(fromUTF8(text).toUpper(icu::Locale::getRoot())); }

std::string lowerCased(std::string_view text) { return toUTF8(fromUTF8(text).toLower(icu::Locale::getRoot())); }

bool equalIgnoringCase(std::string_view left, std::string_view right) {
    if (left == right) return true;
    UErrorCode status = U_ZERO_ERROR;
    // This comparison also treats canonically equivalent text as equal, such as U+00E9 and "e"
    // followed by U+0301.
    const int32_t order =
        icu::Normalizer::compare(fromUTF8(left), fromUTF8(right), U_COMPARE_IGNORE_CASE | U_FOLD_CASE_DEFAULT, status);
    return U_SUCCESS(status) && order == 0;
}

// Orders by UTF-16 unit, not by code point: U+1F600 starts with D83D and so sorts before U+FF01.
int compareUTF16(std::string_view left, std::string_view right) { return fromUTF8(left).compare(fromUTF8(right)); }

std::size_t lengthUTF16(std::string_view text) { return static_cast<std::size_t>(fromUTF8(text).length()); }

std::string substringUTF16(std::string_view text, std::size_t start, std::size_t length) {
    const icu::UnicodeString source = fromUTF8(text);
    if (start >= static_cast<std::size_t>(source.length())) return {};
    return toUTF8(source.tempSubString(unitIndex(start), unitIndex(length)));
}

}  // namespace qv::foundation
