/*
 * Finds icon files by walking the theme directories on disk, and returns paths without opening the
 * files. iconRoots() turns the environment into search roots, findInTheme() gathers one icon's
 * files from one theme and sorts them by size, and findAll() joins those lists in order of
 * preference. The disk is walked on each call and nothing is kept.
 */
#include "IconTheme.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string_view>

namespace qv::ui {
namespace {

std::vector<std::string> iconRoots() {
    std::vector<std::string> roots;
    const char* home = std::getenv("XDG_DATA_HOME");
    // An empty variable counts as unset, here and for XDG_DATA_DIRS.
    if (home != nullptr && *home != '\0')
        roots.push_back(std::string(home) + "/icons");
    else if (const char* user = std::getenv("HOME"); user != nullptr && *user != '\0')
        roots.push_back(std::string(user) + "/.local/share/icons");
    const char* dirs = std::getenv("XDG_DATA_DIRS");
    std::string_view list = (dirs != nullptr && *dirs != '\0') ? dirs : "/usr/local/share:/usr/share";
    while (!list.empty()) {
        auto colon = list.find(':');
        std::string_view entry = list.substr(0, colon);
        // Empty entries are skipped: "/a::/b" gives /a/icons and /b/icons.
        if (!entry.empty()) roots.push_back(std::string(entry) + "/icons");
        if (colon == std::string_view::npos) break;
        list.remove_prefix(colon + 1);
    }
    return roots;
}

// Size directories read "48x48", "48x48@2", or "scalable"; a scalable icon beats every size.
int sizeRank(const std::string& directory) {
    if (directory == "scalable") return 1 << 20;
    // atoi stops at the first non-digit, so "48x48" and "48x48@2" both rank 48, and a name that
    // starts with no number ranks 0.
    return std::atoi(directory.c_str());
}

// The file names a themed icon can have, in the order tried.
std::vector<std::string> fileNames(const std::string& name, bool symbolic) {
    if (symbolic) return {name + "-symbolic.svg", name + "-symbolic.symbolic.png"};
    return {name + ".svg", name + ".png"};
}

// Every file of the icon in the theme, best first: scalable, then larger sizes.
std::vector<std::string> findInTheme(const std::vector<std::string>& roots, const std::string& theme,
                                     const std::string& name, bool symbolic) {
    std::vector<std::pair<int, std::string>> found;
    // The error_code forms turn a missing or unreadable directory into nothing found; stepping an
    // iterator in a range-for can still throw, which findThemedIcons() catches.
    std::error_code error;
    for (const auto& root : roots) {
        std::filesystem::path themeDirectory = std::filesystem::path(root) / theme;
        if (!std::filesystem::is_directory(themeDirectory, error)) continue;
        for (const auto& sizeEntry : std::filesystem::directory_iterator(themeDirectory, error)) {
            if (!sizeEntry.is_directory(error)) continue;
            int rank = sizeRank(sizeEntry.path().filename().string());
            for (const auto& contextEntry : std::filesystem::directory_iterator(sizeEntry.path(), error)) {
                for (const auto& file : fileNames(name, symbolic)) {
                    auto candidate = contextEntry.path() / file;
                    if (std::filesystem::is_regular_file(candidate, error))
                        found.emplace_back(rank, candidate.string());
                }
            }
        }
    }
    // Stable, so files of equal rank keep the order of the roots and the user's own directory
    // comes before the system's.
    std::stable_sort(found.begin(), found.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    std::vector<std::string> paths;
    for (auto& [rank, path] : found) paths.push_back(std::move(path));
    return paths;
}

std::vector<std::string> findAll(const std::vector<std::string>& roots, const std::vector<std::string>& names,
                                 bool symbolicFirst) {
    std::vector<std::string> paths;
    // Symbolic or not outweighs the name, and the name outweighs the theme. Sizes compare only
    // within a theme: a 48-pixel PNG from Adwaita comes before a scalable SVG from hicolor.
    for (bool symbolic : {symbolicFirst, !symbolicFirst}) {
        for (const auto& name : names) {
            for (const char* theme : {"Adwaita", "hicolor"}) {
                auto found = findInTheme(roots, theme, name, symbolic);
                paths.insert(paths.end(), found.begin(), found.end());
            }
        }
    }
    return paths;
}

}  // namespace

std::vector<std::string> findThemedIcons(const std::vector<std::string>& names, bool symbolicFirst) {
    try {
        return findAll(iconRoots(), names, symbolicFirst);
    } catch (const std::filesystem::filesystem_error&) {
        // A directory that vanished or cannot be read while we walk it: no icon.
        return {};
    }
}

}  // namespace qv::ui
