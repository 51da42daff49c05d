#pragma once

// The schemes an engine loads itself (compared without case): no handler or protocol may take
// them over, and the WebKitGTK context refuses to register them.

#include <string_view>

namespace qv::web {

bool isEngineScheme(std::string_view scheme);

}  // namespace qv::web
