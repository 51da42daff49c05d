// UTF-8 validation and encoding, and hex digits.
#include <gtest/gtest.h>

#include <string>

#include "qv/core/Hex.h"
#include "qv/core/UTF8.h"

namespace qv::core {
namespace {

TEST(UTF8, ValidatesWellFormedTextOnlyAndFindsTheValidPrefix) {
    const struct {
        std::string text;
        std::size_t validPrefix;
    } cases[] = {
        {"", 0},
        {"plain ascii", 11},
        {"gr\xC3\xBC\xC3\x9F"
         "e",
         7},                       // ü ß
        {"\xE2\x82\xAC", 3},       // €
        {"\xF0\x9F\x98\x80", 4},   // U+1F600
        {"\xF4\x8F\xBF\xBF", 4},   // U+10FFFF, the last character
        {"a\xC0\xAF", 1},          // overlong "/"
        {"a\xE0\x80\xAF", 1},      // overlong three-byte form
        {"a\xF0\x80\x80\xAF", 1},  // overlong four-byte form
        {"ab\xED\xA0\x80", 2},     // a surrogate, U+D800
        {"\xF4\x90\x80\x80", 0},   // above U+10FFFF
        {"\xF5\x80\x80\x80", 0},   // lead byte never used
        {"ok\xE2\x82", 2},         // cut short
        {"\x80", 0},               // a lone continuation byte
        {"x\xC3"
         "x",
         1},                                   // continuation missing
        {std::string("nul\0inside", 10), 10},  // NUL is a character like any other
        // Long ASCII runs are checked a word at a time: faults before, inside and after one.
        {"0123456789abcdef\xC3\xA9"
         "0123456789\x80tail",
         28},
        {"0123456\xFF"
         "89abcdef",
         7},
        {"0123456789abcdef01234567\xE2\x82", 24},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(validUTF8PrefixLength(c.text), c.validPrefix) << c.text;
        EXPECT_EQ(isValidUTF8(c.text), c.validPrefix == c.text.size()) << c.text;
        const ByteView bytes(reinterpret_cast<const std::uint8_t*>(c.text.data()), c.text.size());
        EXPECT_EQ(isValidUTF8(bytes), c.validPrefix == c.text.size()) << c.text;
    }
}

TEST(UTF8, EncodesCodePointsAndReplacesWhatIsNoCharacter) {
    const struct {
        char32_t codePoint;
        std::string encoded;
    } cases[] = {
        {U'A', "A"},
        {0xE9, "\xC3\xA9"},
        {0x20AC, "\xE2\x82\xAC"},
        {0x1F600, "\xF0\x9F\x98\x80"},
        {0xD800, "\xEF\xBF\xBD"},    // surrogate
        {0x110000, "\xEF\xBF\xBD"},  // beyond Unicode
    };
    for (const auto& c : cases) {
        std::string out = "<";
        appendUTF8(out, c.codePoint);
        EXPECT_EQ(out, "<" + c.encoded) << static_cast<unsigned>(c.codePoint);
        EXPECT_TRUE(isValidUTF8(out));
    }
}

TEST(Hex, DigitsBothWaysInEitherCase) {
    EXPECT_EQ(hexDigitValue('0'), 0);
    EXPECT_EQ(hexDigitValue('9'), 9);
    EXPECT_EQ(hexDigitValue('a'), 10);
    EXPECT_EQ(hexDigitValue('F'), 15);
    for (const char notADigit : {'g', 'G', ' ', '/', ':', '@', '`', '\0'}) EXPECT_EQ(hexDigitValue(notADigit), -1);

    const Data bytes{0x00, 0x0A, 0xFF, 0x7E};
    EXPECT_EQ(hexString(bytes), "000aff7e");
    EXPECT_EQ(hexString(bytes, true), "000AFF7E");
    EXPECT_EQ(hexString(Data{}), "");
    EXPECT_EQ(dataFromHexString(hexString(bytes)), bytes);
    EXPECT_EQ(dataFromHexString("000AFF7E"), bytes);
    for (const char* bad : {"0", "0g", "+f", "00 1", "\xC3\xA9"})
        EXPECT_EQ(dataFromHexString(bad), std::nullopt) << bad;
}

}  // namespace
}  // namespace qv::core
