/*
 * Checks isValid, which tells whether a value is there and of the kind asked for, and for strings
 * also that it is not empty. It is called with pointers to values, optional values, optional
 * strings and standard sets, and a missing value fails in each of these forms. Whether a pointer
 * is const matters, because the mutable kinds pass only through a non-const one.
 */
#include <QVKit/QVKinds.h>

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <unordered_set>

using namespace qv::kit;
using qv::core::Value;

TEST(Kinds, EachKindPassesOnlyItsOwnValues) {
    // All of these are const, so the table tests the read-only form of isValid; the mutable kinds
    // have a test of their own below.
    const Value empty("");
    const Value letter("a");
    const Value integer(3);
    const Value real(2.5);
    const Value boolean(true);
    const Value date(qv::core::Date(0));
    const Value array(qv::core::Array{Value(1)});
    const Value dictionary(qv::core::Dictionary{{"k", Value(1)}});
    // A value that holds nothing is not the same as a null pointer. The table tries both, and
    // neither passes.
    const Value none;

    struct Case {
        Kind kind;
        const Value* value;
        bool passes;
    } const cases[] = {
        {Kind::String, &letter, true},
        {Kind::String, &empty, false},
        {Kind::String, &integer, false},
        {Kind::String, &none, false},
        {Kind::String, nullptr, false},
        {Kind::Number, &integer, true},
        {Kind::Number, &real, true},
        {Kind::Number, &boolean, true},
        {Kind::Number, &letter, false},
        {Kind::Date, &date, true},
        {Kind::Date, &real, false},
        {Kind::Array, &array, true},
        {Kind::Array, &dictionary, false},
        {Kind::Dictionary, &dictionary, true},
        {Kind::Dictionary, &array, false},
        {Kind::Dictionary, nullptr, false},
        // Neither property lists nor JSON have sets: no value passes the set kind.
        {Kind::Set, &array, false},
        {Kind::Set, &dictionary, false},
        // Reached through a const pointer, a value is immutable.
        {Kind::MutableArray, &array, false},
        {Kind::MutableDictionary, &dictionary, false},
    };
    for (const auto& c : cases) {
        // Names the failing row. The description is asked for only when there is a value to ask.
        SCOPED_TRACE(testing::Message() << "kind " << static_cast<int>(c.kind) << " value "
                                        << (c.value ? c.value->description() : "null pointer"));
        EXPECT_EQ(isValid(c.kind, c.value), c.passes);
    }
}

TEST(Kinds, MutableValuesPassBothTheMutableAndTheImmutableTest) {
    // Left non-const on purpose: with const, the checks of the mutable kinds would fail. Both
    // collections are empty and still pass, unlike an empty string.
    Value array(qv::core::Array{});
    Value dictionary(qv::core::Dictionary{});
    EXPECT_TRUE(isValid(Kind::MutableArray, &array));
    EXPECT_TRUE(isValid(Kind::Array, &array));
    // Being changeable does not loosen the kind: an array is still no dictionary.
    EXPECT_FALSE(isValid(Kind::MutableDictionary, &array));
    EXPECT_TRUE(isValid(Kind::MutableDictionary, &dictionary));
    EXPECT_TRUE(isValid(Kind::Dictionary, &dictionary));
}

TEST(Kinds, PlainStringsAndOptionalValues) {
    // Called without a kind, isValid applies the string rule: present and not empty.
    EXPECT_TRUE(isValid(std::optional<std::string>("x")));
    EXPECT_FALSE(isValid(std::optional<std::string>("")));
    EXPECT_FALSE(isValid(std::optional<std::string>()));
    EXPECT_TRUE(isValid(Kind::Number, std::optional<Value>(Value(1))));
    EXPECT_FALSE(isValid(Kind::Number, std::optional<Value>()));
    // A bare nullptr has to compile as well, without being ambiguous between the overloads.
    EXPECT_FALSE(isValid(Kind::Array, nullptr));
}

TEST(Kinds, SetsPassOnlyTheSetKind) {
    const std::set<std::string> names{"a"};
    const std::unordered_set<int> numbers;
    // The pointer has a set type but points to nothing, so the type alone is not enough to pass.
    const std::set<int>* missing = nullptr;
    EXPECT_TRUE(isValid(Kind::Set, &names));
    EXPECT_TRUE(isValid(Kind::Set, &numbers));  // an empty set is still a set
    EXPECT_FALSE(isValid(Kind::Set, missing));
    // A set passes as no other kind, not even as an array, although both hold a number of
    // elements.
    for (const Kind other : {Kind::Array, Kind::MutableArray, Kind::Dictionary, Kind::String}) {
        SCOPED_TRACE(static_cast<int>(other));
        EXPECT_FALSE(isValid(other, &names));
    }
    // Collections that keep duplicates or map keys to values are no sets.
    static_assert(!SetCollection<std::multiset<int>>);
    // A map has unique keys just like a set, so the concept has to tell them apart by more than
    // that. A mistake here stops the build instead of failing a run.
    static_assert(!SetCollection<std::map<int, int>>);
    static_assert(!SetCollection<qv::core::Array>);
}
