#include <QVKit/QVSynchronizable.h>

// Out of line, so the queue slot's code is the library's, not copied into every caller.
namespace qv::kit {

std::shared_ptr<qv::core::SerialQueue> QVSynchronizable::queue() { return myQueue.get(name()); }

void QVSynchronizable::setQueue(std::shared_ptr<qv::core::SerialQueue> queue) { myQueue.set(std::move(queue)); }

}  // namespace qv::kit
