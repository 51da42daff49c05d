#include "qv/foundation/Text.h"

#include <gtest/gtest.h>

#include <string>

using namespace qv::foundation;

TEST(Text, TrimmingTakesUnicodeWhiteSpaceFromBothEndsOnly) {
    const struct {
        const char* input;
        const char* expected;
    } cases[] = {
        {"  a b  ", "a b"},
        {"\t\r\n x \n", "x"},
        {"\u00a0\u2003x\u3000", "x"},  // no-break, em and ideographic spaces
        {"\u2028x\u0085", "x"},        // line separator, next line
        {"   ", ""},
        {"", ""},
        {"x\u200by", "x\u200by"},  // zero-width space is not white space, nor trimmed inside
        {"\u200bx", "\u200bx"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.input);
        EXPECT_EQ(trimmedText(c.input), c.expected);
    }
}

TEST(Text, CaseMappingsAreFullAndLanguageNeutral) {
    EXPECT_EQ(upperCased("straße"), "STRASSE");
    EXPECT_EQ(lowerCased("ÀÉÎ Ω"), "àéî ω");
    // The root locale: no Turkish dotless i.
    EXPECT_EQ(upperCased("i"), "I");
    EXPECT_EQ(lowerCased("I"), "i");
    EXPECT_EQ(upperCased(""), "");
}

TEST(Text, EqualIgnoringCaseFoldsCaseAndComposition) {
    const struct {
        const char* left;
        const char* right;
        bool equal;
    } cases[] = {
        {"Hello", "hELLO", true},
        {"\u00e9t\u00e9", "e\u0301te\u0301", true},  // composed and decomposed
        {"\u00c9T\u00c9", "e\u0301te\u0301", true},
        {"STRASSE", "stra\u00dfe", true},       // full folding
        {"resume", "r\u00e9sum\u00e9", false},  // accents still count
        {"a", "ab", false},
        {"", "", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.left) + " / " + c.right);
        EXPECT_EQ(equalIgnoringCase(c.left, c.right), c.equal);
    }
}

TEST(Text, ComparesInUTF16Order) {
    EXPECT_LT(compareUTF16("a", "b"), 0);
    EXPECT_GT(compareUTF16("b", "a"), 0);
    EXPECT_EQ(compareUTF16("abc", "abc"), 0);
    EXPECT_LT(compareUTF16("ab", "abc"), 0);
    EXPECT_LT(compareUTF16("B", "a"), 0);  // case-sensitive
    // U+FF61 sorts after U+1F600 by code point and by UTF-8 bytes, before it in UTF-16 (a
    // surrogate pair starts with 0xD83D).
    EXPECT_GT(compareUTF16("\uff61", "\U0001F600"), 0);
    EXPECT_LT(std::string("\uff61"), std::string("\U0001F600"));
}

TEST(Text, PositionsCountUTF16Units) {
    EXPECT_EQ(lengthUTF16(""), 0u);
    EXPECT_EQ(lengthUTF16("abc"), 3u);
    EXPECT_EQ(lengthUTF16("\u00e9"), 1u);
    EXPECT_EQ(lengthUTF16("\U0001F600"), 2u);
    const struct {
        const char* text;
        std::size_t start, length;
        const char* expected;
    } cases[] = {
        {"2021-03-04T05:06:07", 11, 8, "05:06:07"},
        {"abc", 1, std::string::npos, "bc"},
        {"abc", 1, 100, "bc"},
        {"abc", 3, 1, ""},
        {"abc", 7, 1, ""},
        {"\u00e9t\u00e9x", 2, 2, "\u00e9x"},
        {"\U0001F600x", 2, 1, "x"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(substringUTF16(c.text, c.start, c.length), c.expected);
    }
}
