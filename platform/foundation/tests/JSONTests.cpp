/*
 * Checks reading JSON text into values, writing values as compact JSON, and quoting arbitrary
 * bytes as JavaScript string literals. The tables pair an input with its exact expected result.
 * Reader and writer also check each other: written JSON is read back, and so is each literal whose
 * text is valid UTF-8.
 */
#include "qv/foundation/JSON.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace qv::foundation {

using core::Array;
using core::Data;
using core::Dictionary;
using core::Date;
using core::Value;
namespace {

TEST(JSON, ReadsDocumentsAndBareTopLevelValues) {
    struct Case {
        const char* text;
        Value expected;
    };
    const Case cases[] = {
        {R"({"bind-value": "prefs.name", "value": [1, 2.5, true, null, {"x": "y"}]})",
         Value(Dictionary{{"bind-value", Value("prefs.name")},
                          {"value", Value(Array{Value(1), Value(2.5), Value(true), Value(),
                                                Value(Dictionary{{"x", Value("y")}})})}})},
        {R"("just a string")", Value("just a string")},
        {"42", Value(42)},
        {"-9223372036854775808", Value(std::numeric_limits<std::int64_t>::min())},
        {"18446744073709551615", Value(18446744073709551615.0)},  // too big for an integer
        {" null ", Value()},
        {R"("caf\u00e9 \ud83d\ude00")", Value("caf\xC3\xA9 \xF0\x9F\x98\x80")},
        {"[]", Value(Array{})},
    };
    for (const auto& testCase : cases) {
        const auto parsed = readJSONData(std::string_view(testCase.text));
        // A failed read leaves nothing to dereference below, so the test stops here instead of
        // going on to the next case.
        ASSERT_TRUE(parsed) << testCase.text;
        EXPECT_EQ(*parsed, testCase.expected) << testCase.text;
        // Compared separately so that number kinds must match whatever equality makes of them: 42
        // has to keep the kind of an integer, 18446744073709551615 that of a double.
        EXPECT_EQ(parsed->kind(), testCase.expected.kind()) << testCase.text;
    }
}

TEST(JSON, RejectsBrokenText) {
    // The brackets balance, so nesting depth is the only ground for refusing this text.
    const std::string deep = std::string(100000, '[') + std::string(100000, ']');
    for (std::string_view bad :
         {std::string_view(""), std::string_view("{"), std::string_view("[1,]"), std::string_view("1 2"),
          std::string_view("\"\xFF\""), std::string_view("nul"), std::string_view(deep)}) {
        // Cutting to 20 characters keeps the 200,000-character case from flooding a failure
        // message.
        EXPECT_FALSE(readJSONData(bad)) << bad.substr(0, 20);
    }
}

TEST(JSON, WritesCompactTextAndRefusesWhatJSONCannotHold) {
    const Value body(Dictionary{{"a", Value(Array{Value(1), Value("t\"x"), Value()})}, {"b", Value(false)}});
    EXPECT_EQ(writeJSONString(body), R"({"a":[1,"t\"x",null],"b":false})");
    EXPECT_EQ(writeJSONString(Value("bare")), R"("bare")");
    EXPECT_EQ(readJSONData(*writeJSONString(body)), body);
    // The bytes sit inside an array, so one element that cannot be written must fail the whole
    // write.
    EXPECT_FALSE(writeJSONString(Value(Array{Value(Data{1})})));
    EXPECT_FALSE(writeJSONString(Value(Date(0))));
    EXPECT_FALSE(writeJSONString(Value(std::nan(""))));
}

// Literals go into scripts run in pages and into script elements of page markup.
TEST(JSON, JavaScriptStringLiteralsHoldTheirTextAndCannotEndAScriptElement) {
    struct Case {
        // A view carries its own length, which lets the "a\0b"sv case keep the bytes after its
        // NUL.
        std::string_view text;
        const char* expected;
        bool readsBack = true;  // false: the text is not UTF-8
    };
    using namespace std::string_view_literals;
    const Case cases[] = {
        {"", R"("")"},
        {"Scan \"%@\" \\ 'now'", R"("Scan \"%@\" \\ 'now'")"},
        {"line\nnext\ttab\x01\x7F", "\"line\\nnext\\ttab\\u0001\x7F\""},
        {"a\0b"sv, R"("a\u0000b")"},
        {"\xE2\x80\xA8 and \xE2\x80\xA9", R"("\u2028 and \u2029")"},   // line ends to older engines
        {"\xE2\x80\xA7\xE2\x80\xAA", "\"\xE2\x80\xA7\xE2\x80\xAA\""},  // their neighbours stay
        {"</script><script>x()</SCRIPT>", R"("\u003C/script><script>x()\u003C/SCRIPT>")"},
        {"<!-- <b>a < b</b>", R"("\u003C!-- <b>a < b\u003C/b>")"},
        {"caf\xC3\xA9 \xF0\x9F\x98\x80", "\"caf\xC3\xA9 \xF0\x9F\x98\x80\""},
        {"bad \xFF end", "\"bad \xEF\xBF\xBD end\"", false},
        {"cut \xE2\x80", "\"cut \xEF\xBF\xBD\"", false},
        {"<", R"("<")"},
        {"<<//\xE2\x80\xA8</\xE2\x80\xA9<!\xE2\x82\xAC", "\"<\\u003C//\\u2028\\u003C/\\u2029\\u003C!\xE2\x82\xAC\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.text));
        const std::string literal = javaScriptStringLiteral(c.text);
        EXPECT_EQ(literal, c.expected);
        if (c.readsBack) {
            // Passing the JSON reader shows the literal is valid JSON too. Text with replaced
            // bytes could not compare equal, hence the flag.
            EXPECT_EQ(readJSONData(literal), Value(std::string(c.text)));
        }
    }
}

}  // namespace
}  // namespace qv::foundation
