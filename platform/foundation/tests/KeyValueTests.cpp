/*
 * Tests key-value coding and observing on two small classes, Prefs and the Window nested in it.
 * Each class describes its properties in a table of getters and optional setters, and the base
 * class uses that table to resolve key paths, write values and announce changes. Writes through
 * the key-value calls announce themselves; code that assigns a field directly must call
 * didChangeValueForKey afterwards. An observer stays registered while its KeyValueObservation
 * token lives, so the tests keep the token in a variable even where they don't use it again.
 */
#include "qv/foundation/KeyValue.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace qv::foundation {
namespace {

using core::Value;

// A window with a width, nested in the preferences below.
class Window : public KeyValueObject {
public:
    double myWidth = 100;

    const KeyValueProperties& keyValueProperties() const override {
        // One table serves every Window, so its functions take the object as an argument and
        // capture nothing.
        static const KeyValueProperties properties = {
            keyValueProperty<Window>(
                "width", [](const Window& w) { return w.myWidth; },
                [](Window& w, const Value& v) { w.myWidth = v.number().value_or(0); }),
        };
        return properties;
    }
};

// The properties differ on purpose: name and frame can be written, window leads to another object,
// historyIndex and canShare have no setter, and items can be changed by index.
class Prefs : public KeyValueObject {
public:
    std::string myName = "first";
    Value myFrame = core::Dictionary{{"x", 1}};
    std::shared_ptr<Window> myWindow = std::make_shared<Window>();
    core::Array myItems = {"a", "b", "c"};
    int myHistoryIndex = 0;

    // The field is set before the announcement, because observers are given the value read at that
    // moment.
    void setHistoryIndex(int index) {
        myHistoryIndex = index;
        didChangeValueForKey("historyIndex");
    }

    const KeyValueProperties& keyValueProperties() const override {
        static const KeyValueProperties properties = [] {
            KeyValueProperties table = {
                keyValueProperty<Prefs>(
                    "name", [](const Prefs& p) { return p.myName; },
                    [](Prefs& p, const Value& v) { p.myName = v.string() ? *v.string() : ""; }),
                keyValueProperty<Prefs>(
                    "frame", [](const Prefs& p) { return p.myFrame; }, [](Prefs& p, const Value& v) { p.myFrame = v; }),
                keyValueObjectProperty<Prefs>("window", [](const Prefs& p) { return p.myWindow; }),
                keyValueProperty<Prefs>("historyIndex", [](const Prefs& p) { return p.myHistoryIndex; }),
                keyValueProperty<Prefs>("canShare", [](const Prefs& p) { return p.myHistoryIndex > 0; }),
                keyValueProperty<Prefs>("items", [](const Prefs& p) { return p.myItems; }),
            };
            // Positions 4 and 5 follow the order of the table above. An entry added before
            // canShare or items shifts them, and these numbers must change with it.
            table[4].dependsOn = {"historyIndex"};
            auto& items = table[5];
            // Handles one element and checks no bounds. It relies on insertValues having refused a
            // bad index before it gets here, and the same goes for the other two.
            items.insertAt = [](KeyValueObject& o, std::size_t i, const Value& v) {
                auto& list = static_cast<Prefs&>(o).myItems;
                list.insert(list.begin() + static_cast<std::ptrdiff_t>(i), v);
            };
            items.removeAt = [](KeyValueObject& o, std::size_t i) {
                auto& list = static_cast<Prefs&>(o).myItems;
                list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
            };
            items.replaceAt = [](KeyValueObject& o, std::size_t i, const Value& v) {
                static_cast<Prefs&>(o).myItems[i] = v;
            };
            return table;
        }();
        return properties;
    }
};

// The observer holds a pointer to this Recorder, which must therefore outlive the observation. The
// tests declare the recorder first, so it is destroyed after the token.
struct Recorder {
    std::vector<KeyValueChange> changes;
    KeyValueObserver observer() {
        return [this](const KeyValueChange& change) { changes.push_back(change); };
    }
};

TEST(KeyValue, ReadsAndWritesAlongKeyPaths) {
    Prefs prefs;
    struct Case {
        const char* keyPath;
        Value written;
        Value read;  // what valueForKeyPath gives afterwards
    };
    // The cases share one Prefs and run in order. Writing frame.y must keep the x written just
    // before it, which gives {x: 5, y: 7}.
    const Case cases[] = {
        {"name", "second", "second"},
        {"window.width", 320, 320},
        {"frame.x", 5, 5},
        {"frame.y", 7, 7},  // a missing dictionary entry is created
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(prefs.setValueForKeyPath(c.written, c.keyPath)) << c.keyPath;
        EXPECT_EQ(prefs.valueForKeyPath(c.keyPath).value(), c.read) << c.keyPath;
    }
    EXPECT_EQ(prefs.myWindow->myWidth, 320);
    EXPECT_EQ(prefs.myFrame, Value(core::Dictionary{{"x", 5}, {"y", 7}}));
    // A missing dictionary entry reads as a null value and not as an error, unlike an undefined
    // key on an object.
    EXPECT_EQ(prefs.valueForKeyPath("frame.missing").value(), Value());
    EXPECT_EQ(prefs.objectForKeyPath("window").value(), prefs.myWindow);
}

TEST(KeyValue, FailuresNameTheirCauseAndChangeNothing) {
    Prefs prefs;
    struct Case {
        const char* keyPath;
        KeyValueError error;
    };
    // "name.inner" is undefined because a string has no keys inside it. historyIndex exists but
    // has no setter, so its error differs.
    const Case writes[] = {
        {"nothing", KeyValueError::UndefinedKey},    {"window.nothing", KeyValueError::UndefinedKey},
        {"name.inner", KeyValueError::UndefinedKey}, {"historyIndex", KeyValueError::ReadOnlyKey},
        {"", KeyValueError::UndefinedKey},
    };
    for (const auto& c : writes) {
        const auto written = prefs.setValueForKeyPath(1, c.keyPath);
        ASSERT_FALSE(written) << c.keyPath;
        EXPECT_EQ(written.error().code(), static_cast<int>(c.error)) << c.keyPath;
        EXPECT_EQ(written.error().domain(), KeyValueErrorDomain);
    }
    EXPECT_EQ(prefs.myName, "first");
    // With no window there, the path breaks in the middle, which is reported differently from an
    // unknown key.
    prefs.myWindow = nullptr;
    EXPECT_EQ(prefs.valueForKeyPath("window.width").error().code(), static_cast<int>(KeyValueError::NotAnObject));
}

TEST(KeyValue, ObserversGetNewValuesUntilRemoved) {
    Prefs prefs;
    Recorder recorder;
    auto observation = prefs.addObserver("name", recorder.observer());
    ASSERT_TRUE(prefs.setValueForKey("second", "name"));
    ASSERT_TRUE(prefs.setValueForKey("third", "name"));
    // Removing also clears the token, so "fourth" goes unheard.
    KeyValueObject::removeObserver(observation);
    EXPECT_FALSE(observation.isValid());
    ASSERT_TRUE(prefs.setValueForKey("fourth", "name"));

    ASSERT_EQ(recorder.changes.size(), 2u);
    EXPECT_EQ(recorder.changes[0].newValue, Value("second"));
    EXPECT_EQ(recorder.changes[1].newValue, Value("third"));
    EXPECT_EQ(recorder.changes[1].kind, KeyValueChangeKind::Setting);
    EXPECT_EQ(recorder.changes[1].keyPath, "name");
    EXPECT_EQ(recorder.changes[1].object, &prefs);
    { auto scoped = prefs.addObserver("name", recorder.observer()); }  // the token's end removes the observer too
    ASSERT_TRUE(prefs.setValueForKey("fifth", "name"));
    EXPECT_EQ(recorder.changes.size(), 2u);
}

TEST(KeyValue, NestedPathsFollowTheObjectThatIsThereNow) {
    Prefs prefs;
    Recorder recorder;
    auto observation = prefs.addObserver("window.width", recorder.observer());
    // Keeps the first window alive after it is replaced, so that it can still be written to below.
    const auto oldWindow = prefs.myWindow;
    ASSERT_TRUE(prefs.setValueForKeyPath(200, "window.width"));

    auto replacement = std::make_shared<Window>();
    replacement->myWidth = 640;
    prefs.myWindow = replacement;
    // The announcement for "window" makes the observation move to the new object. It also reports
    // 640, the width now found at the path, although that width was set before the window was
    // attached.
    prefs.didChangeValueForKey("window");
    ASSERT_TRUE(oldWindow->setValueForKey(1, "width"));  // no longer on the path: not heard
    ASSERT_TRUE(replacement->setValueForKey(800, "width"));

    ASSERT_EQ(recorder.changes.size(), 3u);
    EXPECT_EQ(recorder.changes[0].newValue, Value(200));
    EXPECT_EQ(recorder.changes[1].newValue, Value(640));
    EXPECT_EQ(recorder.changes[2].newValue, Value(800));
    // The change names the object that was observed, not the Window whose width changed.
    EXPECT_EQ(recorder.changes[2].object, &prefs);
}

TEST(KeyValue, ToManyChangesCarryTheirIndexes) {
    Prefs prefs;
    Recorder recorder;
    auto observation = prefs.addObserver("items", recorder.observer());
    // Insertion indexes are positions in the finished list: x goes in at 0, then y at 2 of the
    // grown list.
    ASSERT_TRUE(prefs.insertValues("items", {0, 2}, {"x", "y"}));  // x a y b c
    ASSERT_TRUE(prefs.replaceValues("items", {4}, {"z"}));         // x a y b z
    // Removal indexes refer to the list before the change: x at 0 and b at 3. As removeAt takes
    // out one element at a time, the higher index has to go first; after removing 0, index 3 would
    // be z.
    ASSERT_TRUE(prefs.removeValues("items", {0, 3}));              // a y z
    // The list holds three items by now, so 3 is just past the end. The next calls fail for an
    // index too far, for two indexes with one value, and for a key that isn't a list. None of them
    // may reach the recorder.
    EXPECT_FALSE(prefs.removeValues("items", {3}));
    EXPECT_FALSE(prefs.insertValues("items", {5}, {"far"}));
    EXPECT_FALSE(prefs.insertValues("items", {0, 1}, {"one value"}));
    EXPECT_FALSE(prefs.insertValues("name", {0}, {"x"}));

    EXPECT_EQ(prefs.myItems, (core::Array{"a", "y", "z"}));
    ASSERT_EQ(recorder.changes.size(), 3u);
    const std::pair<KeyValueChangeKind, KeyValueIndexSet> expected[] = {
        {KeyValueChangeKind::Insertion, {0, 2}},
        {KeyValueChangeKind::Replacement, {4}},
        {KeyValueChangeKind::Removal, {0, 3}},
    };
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(recorder.changes[i].kind, expected[i].first) << i;
        EXPECT_EQ(recorder.changes[i].indexes, expected[i].second) << i;
    }
    // A change by index still carries the whole new list as its value.
    EXPECT_EQ(recorder.changes[2].newValue, Value(core::Array{"a", "y", "z"}));
}

TEST(KeyValue, DependentKeysAreAnnouncedWithTheKeysTheyDependOn) {
    Prefs prefs;
    Recorder recorder;
    auto observation = prefs.addObserver("canShare", recorder.observer());
    // This announces just "historyIndex". The observer hears of canShare through dependsOn, with
    // its own key path and the value 2 > 0, which is true.
    prefs.setHistoryIndex(2);
    ASSERT_EQ(recorder.changes.size(), 1u);
    EXPECT_EQ(recorder.changes[0].newValue, Value(true));
    EXPECT_EQ(recorder.changes[0].keyPath, "canShare");
}

TEST(KeyValue, AnObserverMayRemoveItselfAndOutliveItsObject) {
    Recorder recorder;
    // Declared outside the block so that the token outlives prefs.
    KeyValueObservation observation;
    {
        Prefs prefs;
        observation = prefs.addObserver("name", [&](const KeyValueChange& change) {
            recorder.changes.push_back(change);
            // Removes the observer while it is being called, so the announcer must cope with its
            // list changing under it. "third" is then not recorded, which leaves one change in
            // total.
            observation.invalidate();
        });
        ASSERT_TRUE(prefs.setValueForKey("second", "name"));
        ASSERT_TRUE(prefs.setValueForKey("third", "name"));
        observation = prefs.addObserver("name", recorder.observer());
    }
    observation.invalidate();  // the object is gone: nothing to remove from, no crash
    EXPECT_EQ(recorder.changes.size(), 1u);
}

TEST(KeyValue, ObserversComeAndGoWhileAnotherThreadAnnounces) {
    Prefs prefs;
    std::atomic<bool> stop{false};
    std::atomic<int> heard{0};
    std::thread writer([&] {
        for (int i = 0; !stop; ++i) prefs.didChangeValueForKey("historyIndex");
    });
    for (int i = 0; i < 200; ++i) {
        // The token dies at the end of each round, so observers are added and removed while the
        // writer is announcing.
        auto observation = prefs.addObserver("canShare", [&](const KeyValueChange&) { ++heard; });
        std::this_thread::yield();
    }
    stop = true;
    writer.join();
    // Read after the join, when the writer can add nothing more. If the next announcement raised
    // the count, a removed observer would still be registered.
    const int afterRemoval = heard;
    prefs.didChangeValueForKey("historyIndex");
    EXPECT_EQ(heard, afterRemoval);
}

}  // namespace
}  // namespace qv::foundation
