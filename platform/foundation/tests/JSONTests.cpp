/*
 * Tests reading JSON into Value and writing it back as compact text. Reading accepts a bare value
 * at the top level and fails on broken text; writing fails for values that JSON has no form for.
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
        ASSERT_TRUE(parsed) << testCase.text;
        EXPECT_EQ(*parsed, testCase.expected) << testCase.text;
        // The kind is compared too, so an integer that was read as a real fails even if the two
        // compare equal.
        EXPECT_EQ(parsed->kind(), testCase.expected.kind()) << testCase.text;
    }
}

TEST(JSON, RejectsBrokenText) {
    // The brackets balance, so depth alone is the reason to refuse this text. The reader has to
    // give up cleanly, not run out of stack.
    const std::string deep = std::string(100000, '[') + std::string(100000, ']');
    for (std::string_view bad :
         {std::string_view(""), std::string_view("{"), std::string_view("[1,]"), std::string_view("1 2"),
          std::string_view("\"\xFF\""), std::string_view("nul"), std::string_view(deep)}) {
        EXPECT_FALSE(readJSONData(bad)) << bad.substr(0, 20);
    }
}

TEST(JSON, WritesCompactTextAndRefusesWhatJSONCannotHold) {
    const Value body(Dictionary{{"a", Value(Array{Value(1), Value("t\"x"), Value()})}, {"b", Value(false)}});
    EXPECT_EQ(writeJSONString(body), R"({"a":[1,"t\"x",null],"b":false})");
    EXPECT_EQ(writeJSONString(Value("bare")), R"("bare")");
    EXPECT_EQ(readJSONData(*writeJSONString(body)), body);
    // The Data sits inside an array, so the writer must check nested values and not just the top
    // one.
    EXPECT_FALSE(writeJSONString(Value(Array{Value(Data{1})})));
    EXPECT_FALSE(writeJSONString(Value(Date(0))));
    EXPECT_FALSE(writeJSONString(Value(std::nan(""))));
}

}  // namespace
}  // namespace qv::foundation
