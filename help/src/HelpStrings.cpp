#include "HelpStrings.h"

#include <qv/core/Bundle.h>
#include <qv/core/Path.h>
#include <qv/core/StringTable.h>

#include <dlfcn.h>

#include <filesystem>
#include <memory>

namespace qv::help {
namespace {

const void* libraryAddress() { return reinterpret_cast<const void*>(&helpLocalizedString); }

std::shared_ptr<qv::core::Bundle> libraryBundle() {
    if (auto own = qv::core::Bundle::bundleForAddress(libraryAddress())) return own;
    // Built and installed as a plain shared object: the resources lie in QVHelp.bundle beside it.
    Dl_info info{};
    if (dladdr(libraryAddress(), &info) == 0 || !info.dli_fname) return nullptr;
    std::error_code failed;
    const auto library = std::filesystem::canonical(info.dli_fname, failed);
    if (failed) return nullptr;
    return qv::core::Bundle::bundleWithPath(
        qv::core::appendingPathComponent(library.parent_path().string(), "QVHelp.bundle"));
}

}  // namespace

std::string helpLocalizedString(std::string_view key) {
    static const auto bundle = libraryBundle();
    if (!bundle) return std::string(key);
    auto text = bundle->localizedString(key, "", "Localizable");
    if (text != key) return text;
    // English is the library's own language: where the user's languages have no entry (or the
    // locale names none), the English table's stands, so the keys that are names ("showallicon")
    // never reach the page.
    static const auto english =
        qv::core::StringTable::load(bundle->resourcePath(), "Localizable", std::vector<std::string>{"en"});
    return english->localizedString(key);
}

}  // namespace qv::help
