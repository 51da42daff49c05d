#include "IconTheme.h"

#include <cstdlib>
#include <filesystem>
#include <string_view>

namespace qv::ui {
namespace {

std::vector<std::string> iconRoots() {
    std::vector<std::string> roots;
    const char* home = std::getenv("XDG_DATA_HOME");
    if (home != nullptr && *home != '\0')
        roots.push_back(std::string(home) + "/icons");
    else if (const char* user = std::getenv("HOME"); user != nullptr && *user != '\0')
        roots.push_back(std::string(user) + "/.local/share/icons");
    const char* dirs = std::getenv("XDG_DATA_DIRS");
    std::string_view list = (dirs != nullptr && *dirs != '\0') ? dirs : "/usr/local/share:/usr/share";
    while (!list.empty()) {
        auto colon = list.find(':');
        std::string_view entry = list.substr(0, colon);
        if (!entry.empty()) roots.push_back(std::string(entry) + "/icons");
        if (colon == std::string_view::npos) break;
        list.remove_prefix(colon + 1);
    }
    return roots;
}

// Size directories read "48x48", "48x48@2", or "scalable"; a scalable icon beats every size.
int sizeRank(const std::string& directory) {
    if (directory == "scalable") return 1 << 20;
    return std::atoi(directory.c_str());
}

// The file names a themed icon can have, in the order tried.
std::vector<std::string> fileNames(const std::string& name, bool symbolic) {
    if (symbolic) return {name + "-symbolic.svg", name + "-symbolic.symbolic.png"};
    return {name + ".svg", name + ".png"};
}

std::optional<std::string> findInTheme(const std::vector<std::string>& roots, const std::string& theme,
                                       const std::string& name, bool symbolic) {
    std::optional<std::string> best;
    int bestRank = -1;
    std::error_code error;
    for (const auto& root : roots) {
        std::filesystem::path themeDirectory = std::filesystem::path(root) / theme;
        if (!std::filesystem::is_directory(themeDirectory, error)) continue;
        for (const auto& sizeEntry : std::filesystem::directory_iterator(themeDirectory, error)) {
            if (!sizeEntry.is_directory(error)) continue;
            int rank = sizeRank(sizeEntry.path().filename().string());
            if (rank <= bestRank) continue;
            for (const auto& contextEntry : std::filesystem::directory_iterator(sizeEntry.path(), error)) {
                bool found = false;
                for (const auto& file : fileNames(name, symbolic)) {
                    auto candidate = contextEntry.path() / file;
                    if (std::filesystem::is_regular_file(candidate, error)) {
                        best = candidate.string();
                        bestRank = rank;
                        found = true;
                        break;
                    }
                }
                if (found) break;
            }
        }
    }
    return best;
}

std::optional<std::string> findFirst(const std::vector<std::string>& roots, const std::vector<std::string>& names,
                                     bool symbolicFirst) {
    for (bool symbolic : {symbolicFirst, !symbolicFirst}) {
        for (const auto& name : names) {
            for (const char* theme : {"Adwaita", "hicolor"}) {
                if (auto found = findInTheme(roots, theme, name, symbolic)) return found;
            }
        }
    }
    return std::nullopt;
}

}  // namespace

std::optional<std::string> findThemedIcon(const std::vector<std::string>& names, bool symbolicFirst) {
    auto roots = iconRoots();
    try {
        return findFirst(roots, names, symbolicFirst);
    } catch (const std::filesystem::filesystem_error&) {
        // A directory that vanished or cannot be read while we walk it: no icon.
        return std::nullopt;
    }
}

}  // namespace qv::ui
