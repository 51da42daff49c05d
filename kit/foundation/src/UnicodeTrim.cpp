/*
 * Moves a start and an end index inwards past white space, by whole code points so that surrogate
 * pairs stay intact.
 */
#include "UnicodeTrim.h"

#include <unicode/uchar.h>

namespace qv::kit {

icu::UnicodeString unicodeTrimmed(const icu::UnicodeString& text) {
    int32_t start = 0;
    int32_t end = text.length();
    while (start < end && u_isUWhiteSpace(text.char32At(start))) start = text.moveIndex32(start, 1);
    while (end > start) {
        const int32_t previous = text.moveIndex32(end, -1);
        if (!u_isUWhiteSpace(text.char32At(previous))) break;
        end = previous;
    }
    // The result is a read-only alias of text's storage, valid only while text lives unchanged.
    return text.tempSubStringBetween(start, end);
}

}  // namespace qv::kit
