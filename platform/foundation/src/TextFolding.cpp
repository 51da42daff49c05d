#include "qv/foundation/TextFolding.h"

#include "ICUText.h"

#include <unicode/normalizer2.h>
#include <unicode/uchar.h>

namespace qv::foundation {

using icutext::fromUTF8;
using icutext::toUTF8;

namespace {

// A run of non-ASCII text (with the ASCII letters around it inside the same run boundaries) in
// the slow, exact way.
std::string foldRun(std::string_view run) {
    UErrorCode status = U_ZERO_ERROR;
    const icu::Normalizer2* nfd = icu::Normalizer2::getNFDInstance(status);
    const icu::Normalizer2* nfc = icu::Normalizer2::getNFCInstance(status);
    if (U_FAILURE(status)) return std::string(run);
    icu::UnicodeString decomposed = nfd->normalize(fromUTF8(run), status);
    if (U_FAILURE(status)) return std::string(run);
    icu::UnicodeString stripped;
    for (int32_t i = 0; i < decomposed.length();) {
        const UChar32 c = decomposed.char32At(i);
        if (u_charType(c) != U_NON_SPACING_MARK) stripped.append(c);
        i = decomposed.moveIndex32(i, 1);
    }
    stripped.foldCase(U_FOLD_CASE_DEFAULT);
    // Folding can bring back decomposable forms (and marks, as in "İ"): decompose once more,
    // strip again, and recompose so the two sides of a comparison agree.
    icu::UnicodeString again = nfd->normalize(stripped, status);
    if (U_FAILURE(status)) return toUTF8(stripped);
    icu::UnicodeString clean;
    for (int32_t i = 0; i < again.length();) {
        const UChar32 c = again.char32At(i);
        if (u_charType(c) != U_NON_SPACING_MARK) clean.append(c);
        i = again.moveIndex32(i, 1);
    }
    icu::UnicodeString composed = nfc->normalize(clean, status);
    return toUTF8(U_SUCCESS(status) ? composed : clean);
}

bool isASCII(unsigned char c) { return c < 0x80; }

}  // namespace

std::string foldedForSearch(std::string_view text) {
    std::string folded;
    folded.reserve(text.size());
    std::size_t i = 0;
    while (i < text.size()) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (isASCII(c)) {
            folded.push_back(static_cast<char>(c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c));
            ++i;
            continue;
        }
        // A non-ASCII run; it ends before the next ASCII byte, where no combining mark can
        // follow that belongs to it (marks are never ASCII). The character before the run may
        // take a combining mark from it ("e" + U+0301): dropping marks makes that harmless.
        std::size_t end = i;
        while (end < text.size() && !isASCII(static_cast<unsigned char>(text[end]))) ++end;
        folded += foldRun(text.substr(i, end - i));
        i = end;
    }
    return folded;
}

bool containsIgnoringCaseAndDiacritics(std::string_view text, std::string_view term) {
    if (term.empty()) return true;
    return foldedForSearch(text).find(foldedForSearch(term)) != std::string::npos;
}

}  // namespace qv::foundation
