#pragma once

#include <filesystem>
#include <optional>
#include <string_view>

namespace qv::preview {

// The bundle that holds this plug-in's code (not the host's main bundle): the shared object
// sits in Contents/<platform folder>/ of it.
std::optional<std::filesystem::path> plugInBundlePath();

// Contents/Resources/NAME.EXTENSION of the plug-in's bundle, when that file exists.
std::optional<std::filesystem::path> plugInResourcePath(std::string_view name, std::string_view extension);

}  // namespace qv::preview
