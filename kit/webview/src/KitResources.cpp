/*
 * Finds a resource file by asking a short list of bundles in turn and returning the first match.
 * The list is built on the first call and kept for the life of the process.
 */
#include "KitResources.h"

#include <qv/core/Bundle.h>

#include <dlfcn.h>

#include <filesystem>
#include <memory>

namespace qv::kit {
namespace {

std::shared_ptr<qv::core::Bundle> resourceBundleBesideLibrary() {
    Dl_info info{};
    // dladdr maps an address inside this library back to the library's file name. It returns 0
    // when no loaded object holds the address.
    if (dladdr(reinterpret_cast<const void*>(&kitResourcePath), &info) == 0 || !info.dli_fname) return nullptr;
    std::error_code failed;
    // Symbolic links are resolved first, so the bundle is sought beside the real library file and
    // not beside a link to it.
    const auto library = std::filesystem::canonical(info.dli_fname, failed);
    if (failed) return nullptr;
    return qv::core::Bundle::bundleWithPath((library.parent_path() / "QVKit.bundle").string());
}

}  // namespace

std::optional<std::string> kitResourcePath(std::string_view name, std::string_view type) {
    static const auto bundles = [] {
        std::vector<std::shared_ptr<qv::core::Bundle>> found;
        if (auto own = qv::core::Bundle::bundleForAddress(reinterpret_cast<const void*>(&kitResourcePath))) {
            found.push_back(std::move(own));
        }
        if (auto beside = resourceBundleBesideLibrary()) found.push_back(std::move(beside));
        return found;
    }();
    for (const auto& bundle : bundles) {
        if (auto path = bundle->pathForResource(name, type)) return path;
    }
    return std::nullopt;
}

}  // namespace qv::kit
