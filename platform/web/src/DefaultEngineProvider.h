#pragma once

// The provider the shared one starts as: the WebKitGTK backend's.

#include <memory>

#include "qv/web/EngineProvider.h"

namespace qv::web {

std::shared_ptr<EngineProvider> makeDefaultEngineProvider();

}  // namespace qv::web
