#pragma once

// The main bundle's identifier and its main string table, where the kit's user-visible
// templates are translated (the key itself when there is no translation).
#include <optional>
#include <string>
#include <string_view>

namespace qv::kit {

std::optional<std::string> mainBundleIdentifier();
std::string localizedMainString(std::string_view key);

}  // namespace qv::kit
