/*
 * Checks how a bindery turns key paths into bindings and how changes to a model reach the
 * callbacks bound to them. A model object is registered under an identifier first; a path such as
 * "prefs.name" is then resolved through that identifier, and the rest of it names the value on the
 * object. The changes are made through the model's key-value setters, and what the callbacks
 * recorded is compared with the expected text. The callbacks hold references to locals of the
 * test, so those locals must outlive the changes.
 */
#include <QVKit/QVBindery.h>

#include <gtest/gtest.h>

#include "BoundModel.h"

namespace qv::kit {
namespace {

using qv::core::Value;
using qv::foundation::KeyValueIndexSet;
using test::BoundPrefs;

TEST(QVBindery, KeyPathsSplitIntoARegisteredIdentifierAndARelativePath) {
    auto prefs = std::make_shared<BoundPrefs>();
    QVBindery bindery;
    bindery.bindObject(prefs, "prefs");
    bindery.bindObject(std::make_shared<BoundPrefs>(), "prefs");  // ignored: the first object stays
    bindery.bindObject(nullptr, "none");
    bindery.bindObject(prefs, std::nullopt);
    // One entry is left of four calls: the repeated identifier, the null object and the absent
    // identifier add nothing.
    ASSERT_EQ(bindery.bindings().size(), 1u);
    EXPECT_EQ(bindery.bindings().at("prefs")->object(), prefs);

    // The split is at the first dot only, so "prefs.window.width" gives "prefs" and
    // "window.width", and the second part may itself be a path.
    const std::pair<std::optional<std::string>, std::optional<std::string>> cases[] = {
        {"prefs.name", "name"},       {"prefs.window.width", "window.width"},
        {"name", std::nullopt},  // no identifier part
        {"other.name", std::nullopt}, {"", std::nullopt},
        {std::nullopt, std::nullopt},
    };
    for (const auto& [absolute, relative] : cases) {
        const auto binding = bindery.bindingForKeyPath(absolute);
        EXPECT_EQ(binding ? std::optional(binding->keyPath()) : std::nullopt, relative) << absolute.value_or("(none)");
        if (binding) {
            EXPECT_EQ(binding->absoluteKeyPath(), *absolute);
            EXPECT_EQ(binding->object(), prefs);
            EXPECT_EQ(bindery.bindingForKeyPath(absolute), binding);  // made once
            EXPECT_EQ(bindery.bindings().at("prefs")->bindings().at(*relative), binding);
        }
    }
    // The repeated lookups and the four failing ones have left no further entries behind.
    EXPECT_EQ(bindery.bindingsByKeyPath().size(), 2u);
    std::vector<std::string> seen;
    bindery.enumerateBindings([&](QVBinding& binding) { seen.push_back(binding.absoluteKeyPath()); });
    EXPECT_EQ(seen, (std::vector<std::string>{"prefs.name", "prefs.window.width"}));
}

TEST(QVBinding, ChangesReachTheCallbackOfTheirKind) {
    auto prefs = std::make_shared<BoundPrefs>();
    QVBindery bindery;
    bindery.bindObject(prefs, "prefs");
    std::vector<std::string> heard;
    const auto valueBlock = [&](QVBinding& binding, const Value& value) {
        heard.push_back(binding.absoluteKeyPath() + " = " + value.description());
    };
    // The kind is captured by value because the returned block runs long after this call has
    // ended.
    const auto indexBlock = [&](const char* kind) {
        return QVBindingIndexesBlock([&heard, kind](QVBinding&, const KeyValueIndexSet& indexes) {
            std::string text = kind;
            for (const auto index : indexes) text += " " + std::to_string(index);
            heard.push_back(text);
        });
    };
    bindery.bindKeyPath("prefs.name", valueBlock, QVBindingValueChanged);
    bindery.bindKeyPath("prefs.window.width", valueBlock, QVBindingValueChanged);
    // Three blocks share one key path; they differ in their action, so one kind of change wakes
    // one of them.
    bindery.bindKeyPath("prefs.items", indexBlock("inserted"), QVBindingValuesInserted);
    bindery.bindKeyPath("prefs.items", indexBlock("removed"), QVBindingValuesRemoved);
    bindery.bindKeyPath("prefs.items", indexBlock("replaced"), QVBindingValuesReplaced);
    bindery.bindKeyPath("prefs.enabled", valueBlock, 4);                               // no such action
    bindery.bindKeyPath("prefs.enabled", indexBlock("wrong"), QVBindingValueChanged);  // wrong kind
    bindery.bindKeyPath("unregistered.name", valueBlock, QVBindingValueChanged);

    ASSERT_TRUE(prefs->setValueForKey("second", "name"));
    ASSERT_TRUE(prefs->setValueForKeyPath(640, "window.width"));
    // The indexes are positions in the finished list: a b becomes x a b y, where 3 exists only
    // once x is in. Removing 1 then leaves x b y, and replacing 0 gives z b y.
    ASSERT_TRUE(prefs->insertValues("items", {0, 3}, {"x", "y"}));
    ASSERT_TRUE(prefs->removeValues("items", {1}));
    ASSERT_TRUE(prefs->replaceValues("items", {0}, {"z"}));
    ASSERT_TRUE(prefs->setValueForKey(true, "enabled"));
    // Another object of the same kind is not the bound one.
    ASSERT_TRUE(std::make_shared<BoundPrefs>()->setValueForKey("elsewhere", "name"));

    EXPECT_EQ(heard, (std::vector<std::string>{"prefs.name = second", "prefs.window.width = 640", "inserted 0 3",
                                               "removed 1", "replaced 0"}));
}

TEST(QVBinding, ABindingThatIsGoneHearsNothing) {
    auto prefs = std::make_shared<BoundPrefs>();
    int calls = 0;
    {
        // The inner block ends the life of this local while the model lives on, so the second
        // write finds no listener.
        auto binding = QVBinding::initWithObject(prefs, "name", "prefs.name");
        binding->bindAction(QVBindingValueChanged, [&](QVBinding&, const Value&) { ++calls; });
        ASSERT_TRUE(prefs->setValueForKey("second", "name"));
    }
    ASSERT_TRUE(prefs->setValueForKey("third", "name"));
    EXPECT_EQ(calls, 1);
}

}  // namespace
}  // namespace qv::kit
