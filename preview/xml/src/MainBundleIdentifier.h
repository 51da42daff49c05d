#pragma once

#include <string>

namespace qv::preview {

// The identifier of the process's main bundle, the domain of every error this library
// reports; the executable's name when the process runs outside a bundle.
const std::string& mainBundleIdentifier();

}  // namespace qv::preview
