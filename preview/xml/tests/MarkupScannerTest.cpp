/*
 * Checks that the scanner enforces its limits on real markup and ignores text that only looks like
 * markup, as in comments, CDATA, quoted values and processing instructions. Each table case goes
 * through a helper that scans it whole and then byte by byte in three encodings, and requires the
 * same verdict and the same refusal text each time. A last test drives one scanner directly to see
 * what it does after a refusal.
 */
#include <gtest/gtest.h>

#include <string>

#include "support/TestSupport.h"
#include "xml/MarkupScanner.h"

namespace qv::preview {
namespace {

using testing::bytesOf;

// The limits are tiny so that a one-line text can sit exactly at a limit or one past it.
constexpr MarkupLimits kSmallLimits{.maximumAttributesPerElement = 3,
                                    .maximumNamespacesInScope = 2,
                                    .maximumDepth = 3,
                                    .maximumElements = 4,
                                    .maximumTokenLength = 64};

std::string repeated(std::string_view text, int times) {
    std::string out;
    for (int i = 0; i < times; ++i) out += text;
    return out;
}

// ASCII text as UTF-16 with a byte order mark, little- or big-endian.
std::string utf16(std::string_view text, bool littleEndian) {
    std::string out = littleEndian ? "\xFF\xFE" : "\xFE\xFF";
    for (const char c : text) {
        // The braces build a two-character string, which keeps the zero byte; 'r' becomes 72 00 in
        // little-endian and 00 72 in big-endian form.
        out += littleEndian ? std::string{c, '\0'} : std::string{'\0', c};
    }
    return out;
}

// The same verdict whether the text comes whole or one byte at a time (reports arrive in windows
// that split markup anywhere), and whether it is in UTF-8 or in UTF-16 of either byte order.
bool scanWholeAndByByte(std::string_view text, std::string* refusal = nullptr) {
    MarkupScanner whole(kSmallLimits);
    const bool accepted = whole.scan(bytesOf(text));
    for (const std::string& form : {std::string(text), utf16(text, true), utf16(text, false)}) {
        MarkupScanner byByte(kSmallLimits);
        bool acceptedByByte = true;
        // scan() stands left of && so that the remaining bytes are still fed after a refusal; a
        // scanner that changed its refusal text later would then be caught.
        for (char c : form) acceptedByByte = byByte.scan(bytesOf(std::string_view(&c, 1))) && acceptedByByte;
        EXPECT_EQ(accepted, acceptedByByte) << text;
        EXPECT_EQ(whole.refusal(), byByte.refusal()) << text;
    }
    if (refusal != nullptr) *refusal = whole.refusal();
    return accepted;
}

TEST(MarkupScanner, CountsOnlyRealMarkupAgainstTheLimits) {
    const std::string longText(65, 't');
    // Some refusals come from a less obvious limit. 'xmlns', 'xmlns:p', 'a' and 'p:b' make four
    // attributes against three, though two namespaces are allowed. 'xmlnsa', 'xmlnsb' and 'xmlnsc'
    // are only three attributes, so they are refused as three namespaces against two. One entity
    // declaration has 15 characters, but five make 75 and the DOCTYPE around them counts as one
    // token, past 64. The unterminated value must be refused on length alone, without waiting for
    // its closing quote.
    const struct {
        const char* label;
        std::string text;
        bool accepted;
    } cases[] = {
        {"three attributes", "<r a='1' b=\"2\" c='3'/>", true},
        {"four attributes", "<r a='1' b='2' c='3' d='4'/>", false},
        {"namespace declarations count", "<r xmlns='u' xmlns:p='v' a='1' p:b='2'/>", false},
        {"namespaces in scope", "<r xmlns='u'><a xmlns:p='v'><b xmlns:q='w'/></a></r>", false},
        {"namespaces out of scope again", "<r xmlns='u'><a xmlns:p='v'/><b xmlns:q='w'></b><c xmlns:s='x'/></r>", true},
        {"'xmlns' inside values", "<r a='xmlns xmlns xmlns'/>", true},
        {"names beginning with 'xmlns'", "<r xmlnsa='1' xmlnsb='1' xmlnsc='1'/>", false},
        {"three levels", "<r><a><b/></a></r>", true},
        {"four levels", "<r><a><b><c/></b></a></r>", false},
        {"'=' and '>' inside values", "<r a='x=y>z' b=\"=>=\"/>", true},
        {"attributes per element, not in all", "<r a='1' b='2' c='3'><s a='1' b='2' c='3'/></r>", true},
        {"four elements", "<r><a/><b></b><c/></r>", true},
        {"five elements", "<r><a/><b/><c/><d/></r>", false},
        {"markup inside a comment", "<r><!-- <a/><b/><c/><d/> --></r>", true},
        {"markup inside CDATA", "<r><![CDATA[<a/><b/>]]></r>", true},
        {"markup inside a processing instruction", "<?p <a/><b/><c/><d/> ?><r/>", true},
        {"declarations and quoted '>' in the internal subset",
         "<!DOCTYPE r [<!ENTITY e '<a/>'> <!-- it's <b/> --> <?p ?>]><r/>", true},
        {"elements after the subset count", "<!DOCTYPE r [<!ENTITY e 'x'>]><r><a/><b/><c/><d/></r>", false},
        {"text at the limit", "<r>" + std::string(64, 't') + "</r>", true},
        {"text past the limit", "<r>" + longText + "</r>", false},
        {"comment past the limit", "<r><!--" + longText + "--></r>", false},
        {"value past the limit", "<r a='" + longText + "'/>", false},
        {"unterminated value", "<r a='" + longText, false},
        {"processing instruction past the limit", "<?p " + longText + "?><r/>", false},
        {"declaration past the limit", "<!DOCTYPE r [" + repeated("<!ENTITY e 'x'>", 5) + "]><r/>", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(scanWholeAndByByte(c.text), c.accepted) << c.label;
    }
}

TEST(MarkupScanner, SaysWhichLimitWasPassedAndScansNoFurther) {
    std::string refusal;
    EXPECT_FALSE(scanWholeAndByByte("<r a='1' b='2' c='3' d='4'/>", &refusal));
    // The message gives the limit, 3, and not the number found, 4.
    EXPECT_EQ(refusal, "more than 3 attributes on one element");
    EXPECT_FALSE(scanWholeAndByByte("<r><a/><b/><c/><d/></r>", &refusal));
    EXPECT_EQ(refusal, "more than 4 elements");

    MarkupScanner scanner(kSmallLimits);
    EXPECT_FALSE(scanner.scan(bytesOf("<r><a/><b/><c/><d/>")));
    EXPECT_FALSE(scanner.scan(bytesOf("</r>")));  // refused stays refused
    // The element that broke the limit is included: r, a, b, c and d make 5 against a limit of 4.
    EXPECT_EQ(scanner.elements(), 5u);
}

}  // namespace
}  // namespace qv::preview
