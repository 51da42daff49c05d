#include "qv/core/CheckedFormat.h"
#include "qv/core/Format.h"

#include <gtest/gtest.h>

#include <cstdarg>
#include <string>

namespace qv::core {
namespace {

std::string viaVaList(const char* format, ...) {
    va_list arguments;
    va_start(arguments, format);
    std::string text = formatV(format, arguments);
    va_end(arguments);
    return text;
}

TEST(Format, ObjectConversionShowsStringsUnchangedAndNumbersAsDecimalText) {
    const Value name("prefs"), count(42), ratio(0.25), flag(true), nothing;
    EXPECT_EQ(format("load %@", name), "load prefs");
    EXPECT_EQ(format("%@ %@ %@ %@", count, ratio, flag, nothing), "42 0.25 1 (null)");
    EXPECT_EQ(format("%@|%@|%@", std::string("a b"), "c", 7), "a b|c|7");
    const Value list(Array{Value("x"), Value(2)});
    EXPECT_EQ(format("%@", list), "(\n    x,\n    2\n)");
}

TEST(Format, PrintfConversions) {
    struct Case {
        std::string expected;
        std::string actual;
    };
    const Case cases[] = {
        {"Failed to open the file. open() returned error: -1",
         format("Failed to %@. %@() returned error: %d", "open the file", "open", -1)},
        {"size 18446744073709551615", format("size %lu", static_cast<unsigned long>(-1))},
        {"1.500000", format("%f", 1.5)},
        {"3.000000", format("%f", 3)},  // an integer given to %f
        {"  3.14|3.1416  ", format("%6.2f|%-8.4f", 3.14159, 3.14159)},
        {"[007][ff][FF][  -5][-5  ][+5]", format("[%03d][%x][%X][%4d][%-4d][%+d]", 7, 255, 255, -5, -5, 5)},
        {"abc|ab|  abc", format("%s|%.2s|%5s", "abc", "abc", "abc")},
        {"x\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80", format("%c%C%C%C", 'x', U'\u00E9', U'\u20AC', U'\U0001F600')},
        {"100%", format("%d%%", 100)},
        {"(null)", format("%s", static_cast<const char*>(nullptr))},
        {"b a", format("%2$@ %1$@", "a", "b")},
        {"[   7]", format("[%*d]", 4, 7)},
        {"2 -2", format("%d %d", 2.9, -2.9)},  // a real given to an integer conversion: truncated
    };
    for (const auto& testCase : cases) EXPECT_EQ(testCase.actual, testCase.expected);
}

TEST(Format, RealsNoIntegerCanHoldAreWrittenAsText) {
    // Converting them would be undefined; the text form is what %@ would write.
    for (const double real : {-1.8e308, 1.8e308, 9.3e18, -9.3e18}) {
        for (const char* conversion : {"%d", "%i", "%u", "%x"}) {
            EXPECT_EQ(format(conversion, real), format("%@", real)) << conversion << " " << real;
        }
    }
    EXPECT_EQ(format("%d", -0x1p63), "-9223372036854775808");  // the smallest that fits
}

TEST(Format, MissingArgumentsAndUnknownConversionsAreCopiedAsWritten) {
    EXPECT_EQ(format("%@ and %@", "one"), "one and %@");
    EXPECT_EQ(format("%d%", 5), "5%");
    EXPECT_EQ(format("50%y off", 1), "50%y off");
    EXPECT_EQ(format("%3$@", "only"), "%3$@");
    EXPECT_EQ(format("%n", 1), "");  // %n writes nowhere and prints nothing
}

TEST(Format, PrecisionNeverCutsInsideACharacter) {
    // "é" is two bytes; a precision of 2 would split it after "a".
    EXPECT_EQ(format("%.2@", "a\xC3\xA9"), "a");
}

TEST(Format, VaListFormTakesValuePointersForObjects) {
    const Value path("/tmp/x"), code(5);
    EXPECT_EQ(viaVaList("Failed to load: %@ %@", &path, &code), "Failed to load: /tmp/x 5");
    EXPECT_EQ(viaVaList("%@", static_cast<const Value*>(nullptr)), "(null)");
    EXPECT_EQ(viaVaList("%d %ld %lld %hhd %u %lu %zu", -1, -2L, -3LL, 300, 4u, 5UL, static_cast<size_t>(6)),
              "-1 -2 -3 44 4 5 6");
    EXPECT_EQ(viaVaList("%f|%.1f|%s|%C|%c|%5.1s|", 0.5, 2.25, "txt", 0x20AC, 'q', "xyz"),
              "0.500000|2.2|txt|\xE2\x82\xAC|q|    x|");
    EXPECT_EQ(viaVaList("%*.*f", 8, 3, 1.0), "   1.000");
    EXPECT_EQ(viaVaList("%Lf", 1.25L), "1.250000");
}

// What the checked form lets through, it formats as the engine does; its refusals are the
// compile cases of CheckedFormatMisuse.cpp.
TEST(Format, CheckedFormWritesWhatTheEngineWrites) {
    const Value path("/tmp/x"), count(3);
    const std::string name = "prefs";
    EXPECT_EQ(formatChecked("load %@ (%@) %s %d%%", path, &count, name, 7), "load /tmp/x (3) prefs 7%");
    EXPECT_EQ(formatChecked("%@|%s", nullptr, static_cast<const char*>(nullptr)), "(null)|(null)");
    EXPECT_EQ(formatChecked("[%*d][%-6.2f][%c%C]", 4, 7, 3.14159, 'x', U'\u20AC'), "[   7][3.14  ][x\xE2\x82\xAC]");
    EXPECT_EQ(formatChecked("%2$@ %1$d", 5, path), "/tmp/x 5");
    // A run-time template is not checked, yet stays type-safe: a string for %@ is its text.
    EXPECT_EQ(formatChecked(RuntimeFormat(std::string("%@ and %@")), name), "prefs and %@");
}

}  // namespace
}  // namespace qv::core
