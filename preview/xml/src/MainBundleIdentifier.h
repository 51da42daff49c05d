#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace qv::preview {

// The identifier of the process's main bundle, the domain of every error this library
// reports; the executable's name when the process runs outside a bundle.
const std::string& mainBundleIdentifier();

// CFBundleIdentifier from bundle/Contents/Info.plist (an XML property list); none when the
// file is missing, binary or has no such string.
std::optional<std::string> bundleIdentifierAt(const std::filesystem::path& bundle);

}  // namespace qv::preview
