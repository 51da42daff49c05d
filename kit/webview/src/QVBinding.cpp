/*
 * Watches one key path of one object and passes each change to the block set for its kind.
 * Observation starts in the constructor, before any block is set, so changes that arrive before
 * bindAction go nowhere.
 */
#include <QVKit/QVBinding.h>

namespace qv::kit {

using qv::foundation::KeyValueChangeKind;

QVBinding::QVBinding(QVBoundObject object, std::string keyPath, std::string absoluteKeyPath)
    : myObject(std::move(object)), myKeyPath(std::move(keyPath)), myAbsoluteKeyPath(std::move(absoluteKeyPath)) {
    // A binding without an object is allowed and observes nothing.
    if (myObject) {
        // The members are used here because the parameters have been moved from. The callback
        // holds a bare this, so the observation must end before the binding does.
        myObservation = myObject->addObserver(
            myKeyPath, [this](const qv::foundation::KeyValueChange& change) { observeValueForKeyPath(change); });
    }
}

QVBinding::~QVBinding() {
    // Stop observing first, so no change can reach a callback being cleared.
    myObservation.invalidate();
    myValueChangedBlock = nullptr;
    myValuesInsertedBlock = nullptr;
    myValuesRemovedBlock = nullptr;
    myValuesReplacedBlock = nullptr;
}

void QVBinding::bindAction(int code, QVBindingValueBlock block) {
    // Just one code takes a value block; with any other the block is dropped. Setting a block
    // again replaces the earlier one, and an empty block turns the callback off.
    if (code == QVBindingValueChanged) myValueChangedBlock = std::move(block);
}

void QVBinding::bindAction(int code, QVBindingIndexesBlock block) {
    switch (code) {
        case QVBindingValuesInserted:
            myValuesInsertedBlock = std::move(block);
            break;
        case QVBindingValuesRemoved:
            myValuesRemovedBlock = std::move(block);
            break;
        case QVBindingValuesReplaced:
            myValuesReplacedBlock = std::move(block);
            break;
        default:
            break;
    }
}

void QVBinding::observeValueForKeyPath(const qv::foundation::KeyValueChange& change) {
    // Changes reported for a different object are not this binding's and are ignored.
    if (change.object != myObject.get()) return;
    switch (change.kind) {
        case KeyValueChangeKind::Setting:
            // A setting carries the new value, while the three collection changes below carry just
            // the indexes, so their blocks must read the elements themselves.
            if (myValueChangedBlock) myValueChangedBlock(*this, change.newValue);
            break;
        case KeyValueChangeKind::Insertion:
            if (myValuesInsertedBlock) myValuesInsertedBlock(*this, change.indexes);
            break;
        case KeyValueChangeKind::Removal:
            if (myValuesRemovedBlock) myValuesRemovedBlock(*this, change.indexes);
            break;
        case KeyValueChangeKind::Replacement:
            if (myValuesReplacedBlock) myValuesReplacedBlock(*this, change.indexes);
            break;
    }
}

}  // namespace qv::kit
