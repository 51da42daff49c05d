/*
 * Checks a variant type that holds nothing, a scalar, bytes, a date or a collection: how its kinds
 * are told apart, read, searched, compared and printed. Reads are strict about kind, except that
 * an integer can also be read as a real number.
 */
#include "qv/core/Value.h"

#include <gtest/gtest.h>

namespace qv::core {
namespace {

TEST(Value, KindsAndTypedReadsDoNotCrossKinds) {
    EXPECT_TRUE(Value().isNone());
    EXPECT_TRUE(Value(static_cast<const char*>(nullptr)).isNone());  // not a boolean
    EXPECT_TRUE(Value("text").isString());
    EXPECT_TRUE(Value(true).isBoolean());
    EXPECT_TRUE(Value(7u).isInteger());

    const Value number(7);
    EXPECT_EQ(number.integer(), 7);
    EXPECT_EQ(number.number(), 7.0);
    EXPECT_EQ(number.string(), nullptr);
    EXPECT_FALSE(number.boolean());
    // Neither true nor 1.5 may read as the integer 1: nothing is converted or truncated.
    EXPECT_FALSE(Value(true).integer());
    EXPECT_FALSE(Value(1.5).integer());
    EXPECT_EQ(Value(1.5).number(), 1.5);
}

TEST(Value, LookupInCollections) {
    Value tree(Dictionary{{"name", Value("kit")}, {"items", Value(Array{Value(1), Value("two")})}});
    ASSERT_NE(tree.find("items"), nullptr);
    EXPECT_EQ(*tree.find("items")->at(1), Value("two"));
    // Index 2 is one past the end of the two items and gives null, as a missing key does; so does
    // a key lookup on a scalar.
    EXPECT_EQ(tree.find("items")->at(2), nullptr);
    EXPECT_EQ(tree.find("missing"), nullptr);
    EXPECT_EQ(Value("scalar").find("name"), nullptr);

    // dictionary() reaches the stored dictionary, not a copy, so the new key shows up in the next
    // find().
    tree.dictionary()->emplace("added", Value(3));
    EXPECT_EQ(*tree.find("added"), Value(3));
}

TEST(Value, EqualityComparesContentAndNumbersByValue) {
    EXPECT_EQ(Value(1), Value(1.0));
    EXPECT_NE(Value(1), Value(true));
    EXPECT_NE(Value("1"), Value(1));
    // The loose match of 1 and 1.0 also holds for elements inside arrays.
    EXPECT_EQ(Value(Array{Value(1), Value("a")}), Value(Array{Value(1.0), Value("a")}));
    EXPECT_NE(Value(Data{1, 2}), Value(Data{1, 3}));
    EXPECT_EQ(Value(Date(5)), Value(Date(5)));
}

TEST(Value, DescriptionQuotesOnlyStringsThatNeedIt) {
    const Value tree(Dictionary{
        {"plain", Value("word")},
        {"spaced key", Value("two words")},
        {"bytes", Value(Data{0x0A, 0xFF, 0x00, 0x01, 0x02})},
        {"empty", Value("")},
        {"nested", Value(Array{Value(1.5), Value("say \"hi\"")})},
    });
    // Keys come out sorted, not in the order written above. Bytes are grouped by four, so five of
    // them print as 0aff0001 02.
    EXPECT_EQ(tree.description(), "{\n"
                                  "    bytes = <0aff0001 02>;\n"
                                  "    empty = \"\";\n"
                                  "    nested = (\n"
                                  "        1.5,\n"
                                  "        \"say \\\"hi\\\"\"\n"
                                  "    );\n"
                                  "    plain = word;\n"
                                  "    \"spaced key\" = \"two words\";\n"
                                  "}");
    EXPECT_EQ(Value(Date(0)).description(), "2001-01-01 00:00:00 +0000");
    // Quoting applies inside collections only; a string printed on its own keeps its blanks and
    // quotes untouched.
    EXPECT_EQ(Value("top level \"as is\"").description(), "top level \"as is\"");
}

}  // namespace
}  // namespace qv::core
