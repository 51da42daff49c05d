#include "qv/foundation/TextFolding.h"

#include "ICUText.h"

#include <unicode/normalizer2.h>
#include <unicode/uchar.h>

#include <array>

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

// The folded forms of U+0080 to U+00FF (the two-byte sequences C2 80 to C3 BF), made once by the
// exact path, so the accented letters of Latin scripts cost a table look-up.
const std::array<std::string, 128>& latin1Folds() {
    static const auto table = [] {
        std::array<std::string, 128> folds;
        for (unsigned code = 0x80; code <= 0xFF; ++code) {
            const char bytes[] = {static_cast<char>(0xC0 | (code >> 6)), static_cast<char>(0x80 | (code & 0x3F))};
            folds[code - 0x80] = foldRun(std::string_view(bytes, 2));
        }
        return folds;
    }();
    return table;
}

// A run made only of two-byte sequences of U+0080 to U+00FF, folded by the table; false (and
// nothing appended) for any other run. A combining mark would end the fast path here, and such
// a run takes the exact one.
bool foldLatin1Run(std::string_view run, std::string& folded) {
    if (run.size() % 2 != 0) return false;
    for (std::size_t i = 0; i < run.size(); i += 2) {
        const auto lead = static_cast<unsigned char>(run[i]);
        const auto trail = static_cast<unsigned char>(run[i + 1]);
        if ((lead != 0xC2 && lead != 0xC3) || (trail & 0xC0) != 0x80) return false;
    }
    const auto& folds = latin1Folds();
    for (std::size_t i = 0; i < run.size(); i += 2) {
        const unsigned code =
            ((static_cast<unsigned char>(run[i]) & 0x1F) << 6) | (static_cast<unsigned char>(run[i + 1]) & 0x3F);
        folded += folds[code - 0x80];
    }
    return true;
}

}  // namespace

std::string foldedForSearch(std::string_view text) {
    std::string folded;
    folded.reserve(text.size());
    std::size_t i = 0;
    while (i < text.size()) {
        // ASCII spans in one go.
        std::size_t end = i;
        while (end < text.size() && isASCII(static_cast<unsigned char>(text[end]))) ++end;
        if (end > i) {
            const auto start = folded.size();
            folded.append(text.data() + i, end - i);
            for (auto k = start; k < folded.size(); ++k) {
                const char c = folded[k];
                if (c >= 'A' && c <= 'Z') folded[k] = static_cast<char>(c + ('a' - 'A'));
            }
            i = end;
            continue;
        }
        // A non-ASCII run; it ends before the next ASCII byte, where no combining mark can
        // follow that belongs to it (marks are never ASCII). The character before the run may
        // take a combining mark from it ("e" + U+0301): dropping marks makes that harmless.
        while (end < text.size() && !isASCII(static_cast<unsigned char>(text[end]))) ++end;
        const auto run = text.substr(i, end - i);
        if (!foldLatin1Run(run, folded)) folded += foldRun(run);
        i = end;
    }
    return folded;
}

bool containsIgnoringCaseAndDiacritics(std::string_view text, std::string_view term) {
    if (term.empty()) return true;
    return foldedForSearch(text).find(foldedForSearch(term)) != std::string::npos;
}

}  // namespace qv::foundation
