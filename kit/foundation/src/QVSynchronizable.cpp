#include <QVKit/QVSynchronizable.h>

// Out of line so that applications reach the queue through the library: the foundation code
// behind the slot is private to libQVKit.so.
namespace qv::kit {

std::shared_ptr<qv::core::SerialQueue> QVSynchronizable::queue() { return myQueue.get(name()); }

void QVSynchronizable::setQueue(std::shared_ptr<qv::core::SerialQueue> queue) { myQueue.set(std::move(queue)); }

}  // namespace qv::kit
