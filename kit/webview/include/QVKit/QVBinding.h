#pragma once

// One bound key path: a registered native object, the key path relative to it, and the page's
// absolute name for it (identifier.keyPath). From its creation to its end the binding observes
// the object's property and calls the callback of the change's kind: a new value (action 0),
// values inserted, removed or replaced in a to-many property (1, 2, 3). Callbacks run on the
// thread that changed the property; set them on the main thread before changes can arrive.

#include <QVKit/QVKitExport.h>

#include <qv/core/Value.h>
#include <qv/foundation/KeyValue.h>

#include <functional>
#include <memory>
#include <string>

namespace qv::kit {

class QVBinding;

using QVBoundObject = std::shared_ptr<qv::foundation::KeyValueObject>;
using QVBindingValueBlock = std::function<void(QVBinding& binding, const qv::core::Value& newValue)>;
using QVBindingIndexesBlock = std::function<void(QVBinding& binding, const qv::foundation::KeyValueIndexSet& indexes)>;

enum QVBindingAction : int {
    QVBindingValueChanged = 0,
    QVBindingValuesInserted = 1,
    QVBindingValuesRemoved = 2,
    QVBindingValuesReplaced = 3,
};

class QVKIT_EXPORT QVBinding {
public:
    QVBinding(QVBoundObject object, std::string keyPath, std::string absoluteKeyPath);
    ~QVBinding();
    QVBinding(const QVBinding&) = delete;
    QVBinding& operator=(const QVBinding&) = delete;

    static std::shared_ptr<QVBinding> initWithObject(QVBoundObject object, std::string keyPath,
                                                     std::string absoluteKeyPath) {
        return std::make_shared<QVBinding>(std::move(object), std::move(keyPath), std::move(absoluteKeyPath));
    }

    // Code 0 takes a value block, codes 1 to 3 an index block; any other pairing is ignored.
    void bindAction(int code, QVBindingValueBlock block);
    void bindAction(int code, QVBindingIndexesBlock block);

    const QVBoundObject& object() const { return myObject; }
    const std::string& keyPath() const { return myKeyPath; }
    const std::string& absoluteKeyPath() const { return myAbsoluteKeyPath; }
    const QVBindingValueBlock& valueChangedBlock() const { return myValueChangedBlock; }
    const QVBindingIndexesBlock& valuesInsertedBlock() const { return myValuesInsertedBlock; }
    const QVBindingIndexesBlock& valuesRemovedBlock() const { return myValuesRemovedBlock; }
    const QVBindingIndexesBlock& valuesReplacedBlock() const { return myValuesReplacedBlock; }

private:
    void observeValueForKeyPath(const qv::foundation::KeyValueChange& change);

    QVBoundObject myObject;
    std::string myKeyPath;
    std::string myAbsoluteKeyPath;
    QVBindingValueBlock myValueChangedBlock;
    QVBindingIndexesBlock myValuesInsertedBlock;
    QVBindingIndexesBlock myValuesRemovedBlock;
    QVBindingIndexesBlock myValuesReplacedBlock;
    qv::foundation::KeyValueObservation myObservation;  // last: ends first
};

}  // namespace qv::kit
