/*
 * Finds bundle directories, keeps one Bundle per path for the whole process, and answers questions
 * about a bundle's information dictionary, resources and localized strings. Searches by
 * environment, by executable or by code address end in bundleWithPath, except when the program
 * lies in no bundle and its own directory stands in. The process-wide Registry is used under its
 * lock, which is let go while files are read. String tables are cached per bundle under a lock of
 * their own.
 */
#include "qv/core/Bundle.h"

#include <dlfcn.h>
#include <sys/stat.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "qv/core/PropertyList.h"

namespace qv::core {
namespace {

namespace fs = std::filesystem;

// Counted beyond the file's own directory, so up to four directories are looked at.
constexpr int levelsSearchedAboveAFile = 3;

bool exists(const std::string& path) {
    struct stat status {};
    return stat(path.c_str(), &status) == 0;
}

bool isDirectory(const std::string& path) {
    struct stat status {};
    return stat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

// Works on the text, after putting the current directory before a relative path: "/a/./b/../c/"
// becomes "/a/c". Symbolic links are not resolved, so two spellings through a link count as two
// paths.
std::string normalisedAbsolute(const std::string& path) {
    std::error_code ignored;
    std::string text = fs::absolute(path, ignored).lexically_normal().string();
    while (text.size() > 1 && text.back() == '/') text.pop_back();
    return text;
}

// The nearest directory above file (a few levels at most) holding
// Contents/Info.plist.
std::optional<std::string> bundleDirectoryAbove(const std::string& file) {
    // For /opt/X.app/Contents/MacOS/tool the search tries MacOS, then Contents, and finds X.app at
    // level 2.
    fs::path directory = fs::path(file).parent_path();
    for (int level = 0; level <= levelsSearchedAboveAFile && !directory.empty(); ++level) {
        if (exists((directory / "Contents/Info.plist").string())) return directory.string();
        if (directory == directory.root_path()) break;
        directory = directory.parent_path();
    }
    return std::nullopt;
}

std::string executablePath() {
    std::error_code failed;
    const fs::path path = fs::read_symlink("/proc/self/exe", failed);
    return failed ? std::string() : path.string();
}

bool hasParentComponent(std::string_view name) {
    for (const auto& component : fs::path(name)) {
        if (component == "..") return true;
    }
    return false;
}

// The discovered flag tells a search that found nothing from one not yet made, since
// discoveredMain is null in both cases. Entries in byPath are not removed, so a bundle found by
// path lives until the program ends.
struct Registry {
    std::mutex lock;
    std::map<std::string, std::shared_ptr<Bundle>, std::less<>> byPath;
    std::shared_ptr<Bundle> explicitMain;
    std::shared_ptr<Bundle> discoveredMain;
    std::string discoveredFor;  // the QV_MAIN_BUNDLE value discovery used
    bool discovered = false;
};

Registry& registry() {
    static Registry shared;
    return shared;
}

std::shared_ptr<Bundle> discoverMainBundle(const char* override) {
    if (override && *override) {
        // An override that names no directory is passed over, and the search goes on from the
        // executable.
        if (auto bundle = Bundle::bundleWithPath(override)) return bundle;
    }
    const std::string executable = executablePath();
    if (executable.empty()) return nullptr;
    if (const auto directory = bundleDirectoryAbove(executable)) return Bundle::bundleWithPath(*directory);
    // Not inside a bundle: the program's directory stands in, with no
    // information dictionary and so no identifier.
    return std::make_shared<Bundle>(fs::path(executable).parent_path().string(), Dictionary{});
}

}  // namespace

Bundle::Bundle(std::string path, Dictionary info) : myPath(std::move(path)), myInfo(std::move(info)) {}

std::shared_ptr<Bundle> Bundle::mainBundle() {
    Registry& shared = registry();
    const char* override = std::getenv("QV_MAIN_BUNDLE");
    const std::string overrideText = override ? override : "";
    {
        std::lock_guard<std::mutex> hold(shared.lock);
        if (shared.explicitMain) return shared.explicitMain;
        // A changed QV_MAIN_BUNDLE makes the cached answer stale and starts a new search; unset
        // and empty count as the same.
        if (shared.discovered && shared.discoveredFor == overrideText) return shared.discoveredMain;
    }
    // Discovery reads files: done outside the lock (bundleWithPath takes it).
    auto found = discoverMainBundle(override);
    std::lock_guard<std::mutex> hold(shared.lock);
    // setMainBundle may have run during the search, and its choice takes precedence.
    if (shared.explicitMain) return shared.explicitMain;
    shared.discoveredMain = found;
    shared.discoveredFor = overrideText;
    shared.discovered = true;
    return found;
}

void Bundle::setMainBundle(std::shared_ptr<Bundle> bundle) {
    Registry& shared = registry();
    std::lock_guard<std::mutex> hold(shared.lock);
    // Setting null brings back the discovered bundle.
    shared.explicitMain = std::move(bundle);
}

std::shared_ptr<Bundle> Bundle::bundleWithPath(const std::string& path) {
    if (path.empty()) return nullptr;
    const std::string absolute = normalisedAbsolute(path);
    Registry& shared = registry();
    {
        std::lock_guard<std::mutex> hold(shared.lock);
        if (const auto known = shared.byPath.find(absolute); known != shared.byPath.end()) return known->second;
    }
    // A missing directory is not recorded, so a later call looks again. A directory without a
    // readable Info.plist still makes a bundle, with an empty dictionary.
    if (!isDirectory(absolute)) return nullptr;
    Dictionary info;
    if (auto plist = readPropertyListFile(absolute + "/Contents/Info.plist"); plist && plist->isDictionary()) {
        info = std::move(*plist->dictionary());
    }
    auto bundle = std::make_shared<Bundle>(absolute, std::move(info));
    std::lock_guard<std::mutex> hold(shared.lock);
    // A racing caller may have made it meanwhile: keep one per path.
    return shared.byPath.emplace(absolute, std::move(bundle)).first->second;
}

std::shared_ptr<Bundle> Bundle::bundleForAddress(const void* address) {
    Dl_info info{};
    if (!address || dladdr(address, &info) == 0 || !info.dli_fname) return nullptr;
    // The main program is named as it was started (maybe relative to a
    // directory since left); /proc/self/exe names it reliably.
    const bool isMainProgram = *info.dli_fname == '\0' || std::strcmp(info.dli_fname, program_invocation_name) == 0;
    std::error_code failed;
    std::string file = isMainProgram ? executablePath() : fs::canonical(info.dli_fname, failed).string();
    if (failed) return nullptr;
    const auto directory = bundleDirectoryAbove(file);
    return directory ? bundleWithPath(*directory) : nullptr;
}

std::string Bundle::resourcePath() const { return myPath + "/Contents/Resources"; }

std::optional<std::string> Bundle::pathForResource(std::string_view name, std::string_view type) const {
    // Subdirectories are allowed in name, but no absolute path and no ".." component; type may
    // hold no slash at all.
    if (name.empty() || name.front() == '/' || hasParentComponent(name) || type.find('/') != std::string_view::npos ||
        type == "..") {
        return std::nullopt;
    }
    std::string file(name);
    if (!type.empty()) {
        const std::string suffix = "." + std::string(type);
        // The type is added only when missing: "icon" with "png" gives "icon.png", and "icon.png"
        // stays as it is. A name that is nothing but the suffix, ".png", still gets it.
        if (file.size() <= suffix.size() || file.compare(file.size() - suffix.size(), suffix.size(), suffix) != 0) {
            file += suffix;
        }
    }
    const std::string resources = resourcePath();
    if (const std::string direct = resources + "/" + file; exists(direct)) return direct;
    // Reached only when no unlocalized file exists. The user's languages are tried in order, then
    // Base, then en, for example de.lproj/icon.png.
    std::vector<std::string> languages = StringTable::preferredLanguages();
    languages.push_back("Base");
    languages.push_back("en");
    for (const auto& language : languages) {
        if (const std::string localized = resources + "/" + language + ".lproj/" + file; exists(localized)) {
            return localized;
        }
    }
    return std::nullopt;
}

// The pointer refers into myInfo, so it must not be used after the bundle is gone.
const Value* Bundle::objectForInfoDictionaryKey(std::string_view key) const {
    const auto entry = myInfo.find(key);
    return entry == myInfo.end() ? nullptr : &entry->second;
}

std::optional<std::string> Bundle::bundleIdentifier() const {
    const Value* identifier = objectForInfoDictionaryKey(identifierKey);
    if (!identifier || !identifier->string() || identifier->string()->empty()) return std::nullopt;
    return *identifier->string();
}

std::shared_ptr<const StringTable> Bundle::stringTable(std::string_view table) const {
    const std::string_view name = table.empty() ? StringTable::mainTableName : table;
    // Held during the load too, so that concurrent callers share one table. Empty tables are
    // cached as well, and a table keeps the languages of its first load, whereas pathForResource
    // asks for them each time.
    std::lock_guard<std::mutex> hold(myTablesLock);
    if (const auto known = myTables.find(name); known != myTables.end()) return known->second;
    auto loaded = StringTable::load(resourcePath(), name, StringTable::preferredLanguages());
    myTables.emplace(std::string(name), loaded);
    return loaded;
}

std::string Bundle::localizedString(std::string_view key, std::string_view value, std::string_view table) const {
    return stringTable(table)->localizedString(key, value);
}

}  // namespace qv::core
