#pragma once

// Where the kit's own resources are: the bundle that holds libQVKit.so when it is installed
// inside one, else the resource bundle "QVKit.bundle" beside the library file.

#include <optional>
#include <string>
#include <string_view>

namespace qv::kit {

std::optional<std::string> kitResourcePath(std::string_view name, std::string_view type);

}  // namespace qv::kit
