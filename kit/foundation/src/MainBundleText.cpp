#include "MainBundleText.h"

#include <foundation/Bundle.h>

namespace qvkit {

std::optional<std::string> mainBundleIdentifier() {
    const auto bundle = foundation::Bundle::mainBundle();
    return bundle ? bundle->bundleIdentifier() : std::nullopt;
}

std::string localizedMainString(std::string_view key) {
    const auto bundle = foundation::Bundle::mainBundle();
    return bundle ? bundle->localizedString(key) : std::string(key);
}

}  // namespace qvkit
