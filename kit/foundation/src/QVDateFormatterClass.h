#pragma once

// The shared-instance accessor of the formatter classes; included where each class's
// template is instantiated, so the instance lives in the library, once per process.
#include <QVKit/QVDateFormatter.h>

#include "SharedInstance.h"

namespace qv::kit {

template <class Self>
std::shared_ptr<Self> QVDateFormatterClass<Self>::sharedDateFormatter() {
    return sharedInstance<Self>();
}

}  // namespace qv::kit
