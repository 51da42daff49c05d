/*
 * Both answers come from the main bundle, fetched again on each call; without one there is no
 * identifier and the key stays untranslated.
 */
#include "MainBundleText.h"

#include <qv/core/Bundle.h>

namespace qv::kit {

std::optional<std::string> mainBundleIdentifier() {
    const auto bundle = qv::core::Bundle::mainBundle();
    return bundle ? bundle->bundleIdentifier() : std::nullopt;
}

std::string localizedMainString(std::string_view key) {
    const auto bundle = qv::core::Bundle::mainBundle();
    return bundle ? bundle->localizedString(key) : std::string(key);
}

}  // namespace qv::kit
