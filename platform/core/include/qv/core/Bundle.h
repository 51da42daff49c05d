#pragma once

#include "qv/core/Export.h"

#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "qv/core/StringTable.h"
#include "qv/core/Value.h"

namespace qv::core {

// A bundle: a directory holding Contents/Info.plist (its information
// dictionary) and Contents/Resources/ (its resources and string tables).
//
// How the main bundle is found, first match wins:
//  1. a bundle given to setMainBundle() (tests and hosts that stage one);
//  2. the directory named by the environment variable QV_MAIN_BUNDLE, when
//     it is one;
//  3. the nearest directory above the running executable (/proc/self/exe),
//     at most three levels up, that holds Contents/Info.plist (so both
//     App/Contents/MacOS/program and App/program are found);
//  4. otherwise the executable's own directory, as a bundle without an
//     information dictionary, so without an identifier.
// Safe from any thread: a bundle's information never changes, and its tables are loaded once.
class QV_CORE_EXPORT Bundle {
public:
    // Info.plist key of the bundle's reverse-DNS identifier.
    static constexpr std::string_view identifierKey = "CFBundleIdentifier";

    // The application's bundle, found once (see above) unless set.
    static std::shared_ptr<Bundle> mainBundle();
    // Replaces the main bundle; a null pointer goes back to discovery.
    static void setMainBundle(std::shared_ptr<Bundle> bundle);

    // The bundle at path (the directory that holds Contents/); none when the
    // path is not a directory. Bundles are made once per path and shared. A missing or unreadable Info.plist gives an
    // empty information dictionary.
    static std::shared_ptr<Bundle> bundleWithPath(const std::string& path);

    // The bundle that holds the executable or shared object containing
    // address: the nearest directory above the file, at most three levels
    // up, with Contents/Info.plist;
    // none when the address is in no loaded object or no such directory
    // exists. Pass the address of a function or object of the library.
    static std::shared_ptr<Bundle> bundleForAddress(const void* address);

    const std::string& bundlePath() const { return myPath; }  // absolute, no trailing "/"
    std::string resourcePath() const;                         // bundlePath/Contents/Resources

    // The file Resources/<name>.<type> (or Resources/<name> when type is
    // empty, or when name already ends in ".<type>"), then the same inside the
    // "<language>.lproj" folders of the preferred languages, then of "Base"
    // and "en"; none when there is no such file. A name may hold sub-folders,
    // but one that is absolute or holds a ".." component gives none, so no
    // caller can leave the bundle.
    std::optional<std::string> pathForResource(std::string_view name, std::string_view type) const;

    const Dictionary& infoDictionary() const { return myInfo; }
    const Value* objectForInfoDictionaryKey(std::string_view key) const;
    // The CFBundleIdentifier string; none when absent or empty.
    std::optional<std::string> bundleIdentifier() const;

    // The translation of key in table (the main table "Localizable" when
    // table is empty); value when there is none and value is not empty, else
    // the key. Tables are loaded on first use for the preferred languages.
    std::string localizedString(std::string_view key, std::string_view value = {}, std::string_view table = {}) const;
    std::shared_ptr<const StringTable> stringTable(std::string_view table = {}) const;

    Bundle(std::string path, Dictionary info);  // use bundleWithPath()

private:
    std::string myPath;
    Dictionary myInfo;
    mutable std::mutex myTablesLock;
    mutable std::map<std::string, std::shared_ptr<const StringTable>, std::less<>> myTables;
};

}  // namespace qv::core
