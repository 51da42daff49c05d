#include <QVKit/QVKinds.h>

#include <gtest/gtest.h>

using namespace qvkit;
using foundation::Value;

TEST(Kinds, EachKindPassesOnlyItsOwnValues)
{
    const Value empty("");
    const Value letter("a");
    const Value integer(3);
    const Value real(2.5);
    const Value boolean(true);
    const Value date(foundation::Date(0));
    const Value array(foundation::Array{Value(1)});
    const Value dictionary(foundation::Dictionary{{"k", Value(1)}});
    const Value none;

    struct Case {
        Kind kind;
        const Value* value;
        bool passes;
    } const cases[] = {
        {Kind::String, &letter, true},   {Kind::String, &empty, false},     {Kind::String, &integer, false},
        {Kind::String, &none, false},    {Kind::String, nullptr, false},    {Kind::Number, &integer, true},
        {Kind::Number, &real, true},     {Kind::Number, &boolean, true},    {Kind::Number, &letter, false},
        {Kind::Date, &date, true},       {Kind::Date, &real, false},        {Kind::Array, &array, true},
        {Kind::Array, &dictionary, false}, {Kind::Dictionary, &dictionary, true}, {Kind::Dictionary, &array, false},
        {Kind::Dictionary, nullptr, false},
        // Reached through a const pointer, a value is immutable.
        {Kind::MutableArray, &array, false}, {Kind::MutableDictionary, &dictionary, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "kind " << static_cast<int>(c.kind) << " value "
                                        << (c.value ? c.value->description() : "null pointer"));
        EXPECT_EQ(isValid(c.kind, c.value), c.passes);
    }
}

TEST(Kinds, MutableValuesPassBothTheMutableAndTheImmutableTest)
{
    Value array(foundation::Array{});
    Value dictionary(foundation::Dictionary{});
    EXPECT_TRUE(isValid(Kind::MutableArray, &array));
    EXPECT_TRUE(isValid(Kind::Array, &array));
    EXPECT_FALSE(isValid(Kind::MutableDictionary, &array));
    EXPECT_TRUE(isValid(Kind::MutableDictionary, &dictionary));
    EXPECT_TRUE(isValid(Kind::Dictionary, &dictionary));
}

TEST(Kinds, PlainStringsAndOptionalValues)
{
    EXPECT_TRUE(isValid(std::optional<std::string>("x")));
    EXPECT_FALSE(isValid(std::optional<std::string>("")));
    EXPECT_FALSE(isValid(std::optional<std::string>()));
    EXPECT_TRUE(isValid(Kind::Number, std::optional<Value>(Value(1))));
    EXPECT_FALSE(isValid(Kind::Number, std::optional<Value>()));
    EXPECT_FALSE(isValid(Kind::Array, nullptr));
}
