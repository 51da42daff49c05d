// String operations that need Unicode: case, white space, comparison.
#include <QVKit/QVKinds.h>
#include <QVKit/QVString.h>

#include <qv/core/UUID.h>
#include <qv/foundation/Text.h>

namespace qv::kit {

std::optional<std::string> UUID() {
    const auto uuid = qv::core::UUID::create();
    return uuid ? std::optional<std::string>(uuid->string()) : std::nullopt;
}

bool isSameAsString(const std::string& text, const std::optional<std::string>& other) {
    // Composed and decomposed forms of a character count as the same character, as in names
    // read back from the file system.
    return other && qv::foundation::equalIgnoringCase(text, *other);
}

// An other that fails the string kind test sorts before every receiver.
bool isLessThanString(const std::string& text, const std::optional<std::string>& other) {
    if (!isValid(other)) return false;
    return qv::foundation::compareUTF16(text, *other) < 0;
}

bool isGreaterThanString(const std::string& text, const std::optional<std::string>& other) {
    if (!isValid(other)) return true;
    return qv::foundation::compareUTF16(text, *other) > 0;
}

bool containsSubString(const std::string& text, const std::optional<std::string>& part) {
    return part && text.find(*part) != std::string::npos;
}

std::string stringByCreatingSentenceCaseString(const std::string& text) {
    // The first character is the first code point: its lead byte and the continuation bytes after it.
    std::size_t restStart = text.empty() ? 0 : 1;
    while (restStart < text.size() && (static_cast<unsigned char>(text[restStart]) & 0xC0) == 0x80) ++restStart;
    return qv::foundation::upperCased(std::string_view(text).substr(0, restStart)) +
           qv::foundation::lowerCased(std::string_view(text).substr(restStart));
}

std::string trimmed(const std::string& text) { return qv::foundation::trimmedText(text); }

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
