// String operations that need Unicode: case, white space, comparison.
#include <QVKit/QVKinds.h>
#include <QVKit/QVString.h>

#include "ICUText.h"
#include "UnicodeTrim.h"

#include <qv/core/UUID.h>

#include <unicode/locid.h>
#include <unicode/normlzr.h>
#include <unicode/uchar.h>

namespace qv::kit {

using icutext::fromUTF8;
using icutext::toUTF8;

std::optional<std::string> UUID() {
    const auto uuid = qv::core::UUID::create();
    return uuid ? std::optional<std::string>(uuid->string()) : std::nullopt;
}

bool isSameAsString(const std::string& text, const std::optional<std::string>& other) {
    if (!other) return false;
    if (text == *other) return true;
    // Like the platform's comparisons, composed and decomposed forms of a character are the
    // same character ("é" and "e" + U+0301), as in names read back from the file system.
    UErrorCode status = U_ZERO_ERROR;
    const int32_t order =
        icu::Normalizer::compare(fromUTF8(text), fromUTF8(*other), U_COMPARE_IGNORE_CASE | U_FOLD_CASE_DEFAULT, status);
    return U_SUCCESS(status) && order == 0;
}

// UTF-16 order, as the platform's strings compare; it differs from byte order only above U+FFFF.
static int8_t compareText(const std::string& left, const std::string& right) {
    return fromUTF8(left).compare(fromUTF8(right));
}

// An other that fails the string kind test sorts before every receiver.
bool isLessThanString(const std::string& text, const std::optional<std::string>& other) {
    if (!isValid(other)) return false;
    return compareText(text, *other) < 0;
}

bool isGreaterThanString(const std::string& text, const std::optional<std::string>& other) {
    if (!isValid(other)) return true;
    return compareText(text, *other) > 0;
}

bool containsSubString(const std::string& text, const std::optional<std::string>& part) {
    return part && text.find(*part) != std::string::npos;
}

std::string stringByCreatingSentenceCaseString(const std::string& text) {
    const icu::UnicodeString source = fromUTF8(text);
    if (source.isEmpty()) return {};
    const int32_t restStart = source.moveIndex32(0, 1);
    icu::UnicodeString first = source.tempSubString(0, restStart);
    icu::UnicodeString rest = source.tempSubString(restStart);
    return toUTF8(first.toUpper(icu::Locale::getRoot()) + rest.toLower(icu::Locale::getRoot()));
}

std::string trimmed(const std::string& text) { return toUTF8(unicodeTrimmed(fromUTF8(text))); }

std::size_t lineCount(const std::string& text) {
    std::size_t lines = 0;
    bool lineOpen = false;
    for (std::size_t index = 0; index < text.size(); ++index) {
        const auto byte = static_cast<unsigned char>(text[index]);
        std::size_t endLength = 0;
        if (byte == '\n') {
            endLength = 1;
        } else if (byte == '\r') {
            endLength = index + 1 < text.size() && text[index + 1] == '\n' ? 2 : 1;
        } else if (byte == 0xC2 && index + 1 < text.size() && static_cast<unsigned char>(text[index + 1]) == 0x85) {
            endLength = 2;  // U+0085 NEXT LINE
        } else if (byte == 0xE2 && index + 2 < text.size() && static_cast<unsigned char>(text[index + 1]) == 0x80 &&
                   (static_cast<unsigned char>(text[index + 2]) & 0xFE) == 0xA8) {
            endLength = 3;  // U+2028 LINE SEPARATOR, U+2029 PARAGRAPH SEPARATOR
        }
        if (endLength) {
            ++lines;
            lineOpen = false;
            index += endLength - 1;
        } else {
            lineOpen = true;
        }
    }
    return lines + (lineOpen ? 1 : 0);
}

}  // namespace qv::kit
