#pragma once

#include <optional>
#include <string>

#include "qv/core/Error.h"

namespace qv::preview {

// The domain of every error the preview's libraries report: the identifier of the process's
// main bundle, or the executable's name when the process runs outside a bundle.
std::string errorDomain();

// An error in that domain with code -1 and reason as its failure reason.
core::Error previewError(std::string reason);

// Fills *error (when asked for one) from a failed result: the out-parameter form the model's
// public operations keep.
void reportError(std::optional<core::Error>* error, core::Error failure);

}  // namespace qv::preview
