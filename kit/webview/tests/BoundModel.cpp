/*
 * Supplies the key-value tables through which the binding tests read and write the two model
 * classes by name. Each table is built on first use and shared by the instances of its class, so
 * the accessors receive the object as an argument instead of capturing one. The list property also
 * gets functions that insert, remove and replace single elements.
 */
#include "BoundModel.h"

namespace qv::kit::test {

using qv::core::Value;
using qv::foundation::KeyValueObject;
using qv::foundation::keyValueObjectProperty;
using qv::foundation::KeyValueProperties;
using qv::foundation::keyValueProperty;

const KeyValueProperties& BoundWindow::keyValueProperties() const {
    // A value that is no number stores 0 as the width instead of leaving the old one.
    static const KeyValueProperties properties = {
        keyValueProperty<BoundWindow>(
            "width", [](const BoundWindow& w) { return w.myWidth; },
            [](BoundWindow& w, const Value& v) { w.myWidth = v.number().value_or(0); }),
    };
    return properties;
}

const KeyValueProperties& BoundPrefs::keyValueProperties() const {
    // The table is built in a lambda so that its last entry can be extended before the result
    // becomes const.
    static const KeyValueProperties properties = [] {
        KeyValueProperties table = {
            keyValueProperty<BoundPrefs>(
                "name", [](const BoundPrefs& p) { return p.myName; },
                [](BoundPrefs& p, const Value& v) { p.myName = v.string() ? *v.string() : v.description(); }),
            keyValueProperty<BoundPrefs>(
                "enabled", [](const BoundPrefs& p) { return p.myEnabled; },
                [](BoundPrefs& p, const Value& v) { p.myEnabled = v.boolean().value_or(false); }),
            keyValueObjectProperty<BoundPrefs>("window", [](const BoundPrefs& p) { return p.myWindow; }),
            keyValueProperty<BoundPrefs>("items", [](const BoundPrefs& p) { return p.myItems; }),
        };
        // This is "items" only because that entry stands last in the list above; a property added
        // after it would receive these functions instead.
        auto& items = table.back();
        items.insertAt = [](KeyValueObject& o, std::size_t i, const Value& v) {
            auto& list = static_cast<BoundPrefs&>(o).myItems;
            // The index may equal the size, which appends; the removal and replacement below need
            // an index under the size.
            list.insert(list.begin() + static_cast<std::ptrdiff_t>(i), v);
        };
        items.removeAt = [](KeyValueObject& o, std::size_t i) {
            auto& list = static_cast<BoundPrefs&>(o).myItems;
            list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
        };
        items.replaceAt = [](KeyValueObject& o, std::size_t i, const Value& v) {
            static_cast<BoundPrefs&>(o).myItems[i] = v;
        };
        return table;
    }();
    return properties;
}

}  // namespace qv::kit::test
