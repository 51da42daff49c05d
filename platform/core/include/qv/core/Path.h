#pragma once

// Joining file-system paths as text: one separator between the parts, whatever either side
// brings, and nothing added for an empty part.

#include <string>
#include <string_view>

#include "qv/core/Export.h"

namespace qv::core {

// path + "/" + component, with the slashes at the seam reduced to one and trailing slashes
// dropped (a root "/" stays). An empty component gives path itself; an empty path gives the
// component. Neither side is otherwise normalised: ".." stays ".." for the caller to judge.
QV_CORE_EXPORT std::string appendingPathComponent(std::string_view path, std::string_view component);

}  // namespace qv::core
