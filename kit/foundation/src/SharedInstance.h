#pragma once

#include <memory>

namespace qv::kit {

// One instance of T per process, made on first call even when threads race; it lives until
// the process ends.
template <class T>
std::shared_ptr<T> sharedInstance() {
    static const std::shared_ptr<T> instance = std::make_shared<T>();
    return instance;
}

}  // namespace qv::kit
