#pragma once

// Key-value coding and observing for native objects. An object declares its properties in a
// table (name → getter, setter, to-many accessors, nested object, dependent keys); the layer
// reads and writes values at dotted key paths through that table and tells observers of every
// change. Writes through the layer announce themselves, so table setters and accessors only
// store; code that changes a property past the layer announces it (didChangeValueForKey,
// didChange).
//
// Threads: reads and writes run on the caller's thread and are as thread-safe as the object's
// own accessors. Adding and removing observers is safe from any thread. An announcement calls
// the observers synchronously on the announcing thread, outside every lock of the layer; once
// removeObserver (or the token's destruction) returns, no new call of that observer starts.

#include <cstddef>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "qv/core/Error.h"
#include "qv/core/Value.h"
#include "qv/foundation/Export.h"

namespace qv::foundation {

class KeyValueObject;

// Error domain of the layer's failures; codes below.
inline constexpr const char* KeyValueErrorDomain = "qv.foundation.KeyValue";
enum class KeyValueError { UndefinedKey = 1, ReadOnlyKey = 2, NotAnObject = 3, NotToMany = 4, BadIndex = 5 };

using KeyValueIndexSet = std::set<std::size_t>;

// One row of an object's property table. A value property has get (and set unless read-only);
// a to-many property has get (the whole array) and the three index accessors; an object
// property has object, through which key paths continue into another KeyValueObject.
struct QV_FOUNDATION_EXPORT KeyValueProperty {
    std::string name;
    std::function<core::Value(const KeyValueObject&)> get;
    std::function<void(KeyValueObject&, const core::Value&)> set;
    std::function<std::shared_ptr<KeyValueObject>(const KeyValueObject&)> object;
    std::function<void(KeyValueObject&, std::size_t, const core::Value&)> insertAt;
    std::function<void(KeyValueObject&, std::size_t)> removeAt;
    std::function<void(KeyValueObject&, std::size_t, const core::Value&)> replaceAt;
    // Keys of the same object whose changes change this one (it is announced with them).
    std::vector<std::string> dependsOn;

    bool isToMany() const { return insertAt || removeAt || replaceAt; }
};

using KeyValueProperties = std::vector<KeyValueProperty>;

// Typed rows for an Object deriving from KeyValueObject:
//     keyValueProperty<Prefs>("name", [](const Prefs& p) { return Value(p.name()); },
//                             [](Prefs& p, const Value& v) { p.setName(...); })
template <class Object, class Getter>
KeyValueProperty keyValueProperty(std::string name, Getter get) {
    KeyValueProperty property;
    property.name = std::move(name);
    property.get = [get](const KeyValueObject& object) { return core::Value(get(static_cast<const Object&>(object))); };
    return property;
}
template <class Object, class Getter, class Setter>
KeyValueProperty keyValueProperty(std::string name, Getter get, Setter set) {
    KeyValueProperty property = keyValueProperty<Object>(std::move(name), get);
    property.set = [set](KeyValueObject& object, const core::Value& value) {
        set(static_cast<Object&>(object), value);
    };
    return property;
}
template <class Object, class Getter>
KeyValueProperty keyValueObjectProperty(std::string name, Getter get) {
    KeyValueProperty property;
    property.name = std::move(name);
    property.object = [get](const KeyValueObject& object) -> std::shared_ptr<KeyValueObject> {
        return get(static_cast<const Object&>(object));
    };
    return property;
}

enum class KeyValueChangeKind { Setting = 1, Insertion = 2, Removal = 3, Replacement = 4 };

// What an observer is told. newValue is the value at the observed key path after the change
// (for to-many changes the whole new array); indexes are set for to-many changes only.
struct KeyValueChange {
    KeyValueChangeKind kind = KeyValueChangeKind::Setting;
    core::Value newValue;
    KeyValueIndexSet indexes;
    std::string keyPath;                     // the path the observer registered
    const KeyValueObject* object = nullptr;  // the object it registered on
};

using KeyValueObserver = std::function<void(const KeyValueChange&)>;

namespace detail {
struct KeyValueObservationNode;
}

// An observer's registration. Removing the observer (removeObserver, invalidate or the token's
// destruction) ends it; move-only.
class QV_FOUNDATION_EXPORT KeyValueObservation {
public:
    KeyValueObservation() = default;
    explicit KeyValueObservation(std::shared_ptr<detail::KeyValueObservationNode> node);
    KeyValueObservation(KeyValueObservation&&) noexcept = default;
    KeyValueObservation& operator=(KeyValueObservation&& other) noexcept;
    KeyValueObservation(const KeyValueObservation&) = delete;
    KeyValueObservation& operator=(const KeyValueObservation&) = delete;
    ~KeyValueObservation();

    bool isValid() const { return myNode != nullptr; }
    void invalidate();

private:
    std::shared_ptr<detail::KeyValueObservationNode> myNode;
};

class QV_FOUNDATION_EXPORT KeyValueObject {
public:
    KeyValueObject();
    virtual ~KeyValueObject();
    KeyValueObject(const KeyValueObject&) = delete;
    KeyValueObject& operator=(const KeyValueObject&) = delete;

    virtual const KeyValueProperties& keyValueProperties() const = 0;
    // The row for key; null when the table has none.
    const KeyValueProperty* propertyForKey(std::string_view key) const;

    // Reading: a value property's value, a to-many property's array; a key path continues
    // through object properties and into dictionary values ("window.width").
    core::Result<core::Value> valueForKey(std::string_view key) const;
    core::Result<core::Value> valueForKeyPath(std::string_view keyPath) const;
    // The object a key path leads to (every part an object property).
    core::Result<std::shared_ptr<KeyValueObject>> objectForKeyPath(std::string_view keyPath) const;

    // Writing through the setters. A path whose last part lies inside a dictionary value writes
    // the changed dictionary back through the owning property's setter.
    core::Result<void> setValueForKey(const core::Value& value, std::string_view key);
    core::Result<void> setValueForKeyPath(const core::Value& value, std::string_view keyPath);

    // To-many changes through the index accessors; indexes in ascending order, values one per
    // index. Insertion indexes count in the array as it becomes, as for arrays of the platform.
    core::Result<void> insertValues(std::string_view key, const KeyValueIndexSet& indexes,
                                    const std::vector<core::Value>& values);
    core::Result<void> removeValues(std::string_view key, const KeyValueIndexSet& indexes);
    core::Result<void> replaceValues(std::string_view key, const KeyValueIndexSet& indexes,
                                     const std::vector<core::Value>& values);

    // Observing a key path: the observer is told after each announced change of any part of
    // the path (a nested object replaced, a property of the current nested object changed).
    [[nodiscard]] KeyValueObservation addObserver(std::string keyPath, KeyValueObserver observer);
    static void removeObserver(KeyValueObservation& observation) { observation.invalidate(); }

    // Announcements, by the object after it changed a property (also the dependent keys).
    void didChangeValueForKey(std::string_view key);
    void didChange(KeyValueChangeKind kind, const KeyValueIndexSet& indexes, std::string_view key);

    struct Registry;

private:
    friend struct detail::KeyValueObservationNode;
    std::shared_ptr<Registry> myRegistry;
};

}  // namespace qv::foundation
