#pragma once

#include <QVKit/QVKitExport.h>
#include <QVKit/QVNamedObject.h>

#include <foundation/SerialQueue.h>

#include <memory>

namespace qvkit {

// A named object with a serial queue of its own, labelled with its name.
class QVKIT_EXPORT QVSynchronizable : public QVNamedObject {
public:
    using QVNamedObject::QVNamedObject;

    // Made on first use, exactly once even when first uses race.
    std::shared_ptr<foundation::SerialQueue> queue();
    // Setting the queue already held changes nothing.
    void setQueue(std::shared_ptr<foundation::SerialQueue> queue);

private:
    foundation::SerialQueueSlot myQueue;
};

}  // namespace qvkit
