/*
 * Finds the plug-in's own bundle by asking the loader where this code was mapped from, then
 * resolves resources inside it. A failed step on the way gives nullopt instead of an exception
 * from the file system checks.
 */
#include "PlugInBundle.h"

#include <dlfcn.h>

#include <string>
#include <system_error>

namespace qv::preview {

std::optional<std::filesystem::path> plugInBundlePath() {
    // The loader knows which file it mapped this function from, wherever the host found it.
    Dl_info info{};
    if (dladdr(reinterpret_cast<const void*>(&plugInBundlePath), &info) == 0 || info.dli_fname == nullptr) {
        return std::nullopt;
    }
    std::error_code error;
    const auto object = std::filesystem::canonical(info.dli_fname, error);
    if (error) return std::nullopt;
    // With links resolved, P/Contents/Folder/object.so leads to P/Contents here and to P as the
    // result.
    const auto contents = object.parent_path().parent_path();
    if (contents.filename() != "Contents") return std::nullopt;
    return contents.parent_path();
}

std::optional<std::filesystem::path> plugInResourcePath(std::string_view name, std::string_view extension) {
    const auto bundle = plugInBundlePath();
    if (!bundle) return std::nullopt;
    auto resource = *bundle / "Contents" / "Resources" / (std::string(name) + "." + std::string(extension));
    std::error_code error;
    if (!std::filesystem::is_regular_file(resource, error)) return std::nullopt;
    return resource;
}

}  // namespace qv::preview
