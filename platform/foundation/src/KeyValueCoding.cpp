// Reading and writing through an object's property table, along dotted key paths.
#include "qv/foundation/KeyValue.h"

#include <algorithm>
#include <ranges>

namespace qv::foundation {
namespace {

// The parts are views into keyPath, which must outlive them. Empty parts are kept, so "a..b" gives
// "a", "" and "b"; an empty path gives no parts at all.
std::vector<std::string_view> split(std::string_view keyPath) {
    std::vector<std::string_view> parts;
    for (auto part : keyPath | std::views::split('.')) parts.emplace_back(part.begin(), part.end());
    return parts;
}

std::unexpected<core::Error> keyValueFailure(KeyValueError code, std::string_view key, std::string_view what) {
    return core::failure(KeyValueErrorDomain, static_cast<std::int64_t>(code),
                         std::string(what) + ": " + std::string(key));
}

// Where a key path leaves the object graph: the object owning the first non-object part, that
// part's row, and the parts after it (which index into dictionary values).
struct Target {
    KeyValueObject* object = nullptr;
    std::shared_ptr<KeyValueObject> holder;  // keeps a nested object alive while in use
    const KeyValueProperty* property = nullptr;
    std::vector<std::string_view> rest;
};

// Walks the path through object properties and stops at the first part that is not one, or at the
// last part whatever it is. If "owner" is an object and its "address" a dictionary,
// "owner.address.city" ends with object = owner, property = address and rest = {"city"}. The rest
// views point into keyPath, so the Target must not outlive it.
core::Result<Target> resolve(const KeyValueObject& root, std::string_view keyPath) {
    const auto parts = split(keyPath);
    Target target;
    // The cast lets reading and writing share this walk. The writer, setValueForKeyPath(), is
    // itself non-const, so it does not write through an object it was given as const.
    target.object = const_cast<KeyValueObject*>(&root);
    for (std::size_t i = 0; i < parts.size(); ++i) {
        const KeyValueProperty* property = target.object->propertyForKey(parts[i]);
        if (!property) return keyValueFailure(KeyValueError::UndefinedKey, parts[i], "Undefined key");
        if (property->object && i + 1 < parts.size()) {
            // The getter runs on the old object before the assignment releases the holder that
            // keeps it alive. Only then is the raw pointer moved on.
            target.holder = property->object(*target.object);
            if (!target.holder) return keyValueFailure(KeyValueError::NotAnObject, parts[i], "No object at key");
            target.object = target.holder.get();
            continue;
        }
        target.property = property;
        target.rest.assign(parts.begin() + static_cast<std::ptrdiff_t>(i) + 1, parts.end());
        return target;
    }
    // Reached only for an empty path, since the last part returns from inside the loop.
    return keyValueFailure(KeyValueError::UndefinedKey, keyPath, "Undefined key");
}

// The entry at path inside value, for writing; null when a part is not a dictionary.
core::Value* entryForWriting(core::Value& value, std::span<const std::string_view> path) {
    core::Value* current = &value;
    for (const auto part : path) {
        auto* dictionary = current->dictionary();
        if (!dictionary) return nullptr;
        // A missing entry is created as none. At the end of the path this adds a new key; earlier
        // it makes the next step fail, as none is not a dictionary. So missing dictionaries along
        // the way are not created.
        current = &(*dictionary)[std::string(part)];
    }
    return current;
}

// The getter is required as well, because countOf() needs it to check index ranges.
core::Result<const KeyValueProperty*> toManyProperty(const KeyValueObject& object, std::string_view key) {
    const KeyValueProperty* property = object.propertyForKey(key);
    if (!property) return keyValueFailure(KeyValueError::UndefinedKey, key, "Undefined key");
    if (!property->isToMany() || !property->get) {
        return keyValueFailure(KeyValueError::NotToMany, key, "Not a to-many key");
    }
    return property;
}

std::size_t countOf(const KeyValueObject& object, const KeyValueProperty& property) {
    const core::Value array = property.get(object);
    return array.array() ? array.array()->size() : 0;
}

}  // namespace

// A linear search by name that returns the first match. The pointer refers to a row of the
// object's own table and is valid as long as that table is.
const KeyValueProperty* KeyValueObject::propertyForKey(std::string_view key) const {
    const auto& properties = keyValueProperties();
    const auto found = std::ranges::find(properties, key, &KeyValueProperty::name);
    return found == properties.end() ? nullptr : &*found;
}

core::Result<core::Value> KeyValueObject::valueForKey(std::string_view key) const {
    const KeyValueProperty* property = propertyForKey(key);
    if (!property) return keyValueFailure(KeyValueError::UndefinedKey, key, "Undefined key");
    if (!property->get) return keyValueFailure(KeyValueError::NotAnObject, key, "Not a value key");
    return property->get(*this);
}

core::Result<core::Value> KeyValueObject::valueForKeyPath(std::string_view keyPath) const {
    auto target = resolve(*this, keyPath);
    if (!target) return std::unexpected(target.error());
    if (!target->property->get) return keyValueFailure(KeyValueError::NotAnObject, keyPath, "Not a value key");
    core::Value value = target->property->get(*target->object);
    for (const auto part : target->rest) {
        if (!value.dictionary()) return keyValueFailure(KeyValueError::UndefinedKey, keyPath, "Not a dictionary");
        // A missing last entry succeeds with none, but a further part below it fails, since none
        // is not a dictionary. The conditional makes a separate copy first, which matters because
        // entry points into the value being assigned.
        const core::Value* entry = value.find(part);
        // A dictionary without the entry reads as none, as a missing entry does everywhere.
        value = entry ? *entry : core::Value();
    }
    return value;
}

core::Result<std::shared_ptr<KeyValueObject>> KeyValueObject::objectForKeyPath(std::string_view keyPath) const {
    auto target = resolve(*this, keyPath);
    if (!target) return std::unexpected(target.error());
    if (!target->property->object || !target->rest.empty()) {
        return keyValueFailure(KeyValueError::NotAnObject, keyPath, "Not an object key");
    }
    // This can succeed with a null pointer when the last property holds no object. A null object
    // earlier in the path is an error from resolve() instead.
    return target->property->object(*target->object);
}

core::Result<void> KeyValueObject::setValueForKey(const core::Value& value, std::string_view key) {
    const KeyValueProperty* property = propertyForKey(key);
    if (!property) return keyValueFailure(KeyValueError::UndefinedKey, key, "Undefined key");
    if (!property->set) return keyValueFailure(KeyValueError::ReadOnlyKey, key, "Read-only key");
    property->set(*this, value);
    // Announced after the setter has run, because observers read the new value back from the
    // object.
    didChangeValueForKey(key);
    return {};
}

core::Result<void> KeyValueObject::setValueForKeyPath(const core::Value& value, std::string_view keyPath) {
    auto target = resolve(*this, keyPath);
    if (!target) return std::unexpected(target.error());
    const KeyValueProperty& property = *target->property;
    if (!property.set) return keyValueFailure(KeyValueError::ReadOnlyKey, keyPath, "Read-only key");
    // Goes through setValueForKey() on the nested object, so that the listeners registered there
    // are told.
    if (target->rest.empty()) return target->object->setValueForKey(value, property.name);
    if (!property.get) return keyValueFailure(KeyValueError::NotAnObject, keyPath, "Not a value key");
    // A path into a dictionary is written by reading the whole value, changing the copy and
    // setting it back. On failure the copy is dropped and the property stays untouched.
    core::Value whole = property.get(*target->object);
    core::Value* entry = entryForWriting(whole, target->rest);
    if (!entry) return keyValueFailure(KeyValueError::UndefinedKey, keyPath, "Not a dictionary");
    *entry = value;
    return target->object->setValueForKey(whole, property.name);
}

core::Result<void> KeyValueObject::insertValues(std::string_view key, const KeyValueIndexSet& indexes,
                                                const std::vector<core::Value>& values) {
    auto property = toManyProperty(*this, key);
    if (!property) return std::unexpected(property.error());
    if (!(*property)->insertAt || values.size() != indexes.size()) {
        return keyValueFailure(KeyValueError::BadIndex, key, "Cannot insert at these indexes");
    }
    // Each index names a place in the array as it becomes, so ascending insertion is exact as
    // long as every index is at most the count reached so far.
    std::size_t count = countOf(*this, **property);
    // Checks every index before the first insertion, so a refused call changes nothing. With 2
    // items, {1,3} passes: 1 is within 2, then 3 is within 3. {0,4} fails, since 4 is above 3.
    for (const auto index : indexes) {
        if (index > count++) return keyValueFailure(KeyValueError::BadIndex, key, "Insertion index out of range");
    }
    // Values pair with indexes in ascending order: the first value goes to the smallest index.
    auto value = values.begin();
    for (const auto index : indexes) (*property)->insertAt(*this, index, *value++);
    didChange(KeyValueChangeKind::Insertion, indexes, key);
    return {};
}

core::Result<void> KeyValueObject::removeValues(std::string_view key, const KeyValueIndexSet& indexes) {
    auto property = toManyProperty(*this, key);
    if (!property) return std::unexpected(property.error());
    // The set is ordered, so checking its largest index covers the rest. The emptiness test must
    // come first, as rbegin() of an empty set cannot be read.
    if (!(*property)->removeAt || (!indexes.empty() && *indexes.rbegin() >= countOf(*this, **property))) {
        return keyValueFailure(KeyValueError::BadIndex, key, "Cannot remove at these indexes");
    }
    // Highest first, so a removal does not shift the places still to come. Removing {1,3} from 4
    // items in ascending order would leave 3 items, with index 3 past the end.
    for (const auto index : indexes | std::views::reverse) (*property)->removeAt(*this, index);
    didChange(KeyValueChangeKind::Removal, indexes, key);
    return {};
}

core::Result<void> KeyValueObject::replaceValues(std::string_view key, const KeyValueIndexSet& indexes,
                                                 const std::vector<core::Value>& values) {
    auto property = toManyProperty(*this, key);
    if (!property) return std::unexpected(property.error());
    if (!(*property)->replaceAt || values.size() != indexes.size() ||
        (!indexes.empty() && *indexes.rbegin() >= countOf(*this, **property))) {
        return keyValueFailure(KeyValueError::BadIndex, key, "Cannot replace at these indexes");
    }
    auto value = values.begin();
    // Replacing keeps the count, so no place shifts and ascending order serves to pair each index
    // with its value.
    for (const auto index : indexes) (*property)->replaceAt(*this, index, *value++);
    didChange(KeyValueChangeKind::Replacement, indexes, key);
    return {};
}

}  // namespace qv::foundation
