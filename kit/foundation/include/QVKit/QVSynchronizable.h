#pragma once

#include <QVKit/QVKitExport.h>
#include <QVKit/QVNamedObject.h>

#include <qv/core/SerialQueue.h>

#include <memory>

namespace qv::kit {

// A named object with a serial queue of its own, labelled with its name.
class QVKIT_EXPORT QVSynchronizable : public QVNamedObject {
public:
    using QVNamedObject::QVNamedObject;

    // Made on first use, exactly once even when first uses race.
    std::shared_ptr<qv::core::SerialQueue> queue();
    // Setting the queue already held changes nothing.
    void setQueue(std::shared_ptr<qv::core::SerialQueue> queue);

private:
    qv::core::SerialQueueSlot myQueue;
};

}  // namespace qv::kit
