/*
 * Builds a shared queue from a label and reports exhausted memory as a null pointer.
 */
#include "filesystem/SerialQueue.h"

#include <new>

namespace filesystem {

std::shared_ptr<SerialQueue> SerialQueue::create(std::string label) {
    try {
        return std::make_shared<SerialQueue>(std::move(label));
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

}  // namespace filesystem
