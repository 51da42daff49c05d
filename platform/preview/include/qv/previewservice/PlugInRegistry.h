#pragma once

#include <cstddef>

#include "qv/previewservice/Export.h"
#include "qv/previewservice/UUID.h"

namespace qv::previewservice {

// The plug-in host's count of live instances per factory. Generators register each instance
// they create and unregister it when it dies, so the host can tell when a factory is idle.
QV_PREVIEW_SERVICE_EXPORT void CFPlugInAddInstanceForFactory(CFUUIDRef factoryID);
// Removing more instances than were added leaves the count at 0.
QV_PREVIEW_SERVICE_EXPORT void CFPlugInRemoveInstanceForFactory(CFUUIDRef factoryID);
QV_PREVIEW_SERVICE_EXPORT std::size_t CFPlugInInstanceCountForFactory(CFUUIDRef factoryID);

}  // namespace qv::previewservice
