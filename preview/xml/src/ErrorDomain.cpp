/*
 * Builds the errors of the XML model, taking their domain from the main bundle's identifier or,
 * without one, from the executable's file name.
 */
#include "xml/ErrorDomain.h"

#include <filesystem>

#include "qv/core/Bundle.h"

namespace qv::preview {

std::string errorDomain() {
    if (const auto bundle = core::Bundle::mainBundle()) {
        if (auto identifier = bundle->bundleIdentifier()) return *identifier;
    }
    // With an error code read_symlink does not throw; a failed read gives an empty domain.
    std::error_code ignored;
    return std::filesystem::read_symlink("/proc/self/exe", ignored).filename().string();
}

core::Error previewError(std::string reason) { return core::Error(errorDomain(), -1, std::move(reason)); }

void reportError(std::optional<core::Error>* error, core::Error failure) {
    if (error != nullptr) *error = std::move(failure);
}

}  // namespace qv::preview
