// String operations on quotes and "/"-separated paths; byte-wise, since the characters they
// look for are ASCII and never occur inside a UTF-8 sequence.
#include <QVKit/QVString.h>

namespace qv::kit {

namespace {

bool endsWithSeparator(const std::string& path) { return !path.empty() && path.back() == '/'; }

}  // namespace

// Removes one matching pair only: a double-quoted 'a' keeps its single quotes, and text with two
// different quotes at its ends is unchanged.
std::string stringByRemovingQuotes(const std::string& text) {
    // A lone quote is its own first and last character, so it stays.
    for (const char quote : {'"', '\''})
        if (text.size() >= 2 && text.front() == quote && text.back() == quote) return text.substr(1, text.size() - 2);
    return text;
}

// Removes all trailing separators, so "a//" gives "a"; only the exact path "/" keeps its own.
std::string stringByDeletingLastPathSeparator(const std::string& path) {
    if (path == "/") return path;
    std::string result = path;
    while (endsWithSeparator(result)) result.pop_back();
    return result;
}

// An empty path becomes "/".
std::string stringByCreatingDirectoryPath(const std::string& path) {
    return endsWithSeparator(path) ? path : path + '/';
}

// Takes off a single separator: "//a" gives "/a".
std::string stringByCreatingRelativePath(const std::string& path) {
    return !path.empty() && path.front() == '/' ? path.substr(1) : path;
}

// "/a//b/" is trimmed to "/a//b", cut at the last slash to "/a/" and trimmed again to "/a". "/a"
// leaves nothing before its slash and gives "/", while "a" has no slash and gives "".
std::string stringByDeletingLastPathComponent(const std::string& path) {
    const std::string trimmedPath = stringByDeletingLastPathSeparator(path);
    const auto slash = trimmedPath.find_last_of('/');
    if (slash == std::string::npos) return {};
    std::string parent = stringByDeletingLastPathSeparator(trimmedPath.substr(0, slash));
    return parent.empty() ? std::string("/") : parent;
}

std::string stringByCreatingParentPath(const std::string& path) {
    return stringByDeletingLastPathComponent(stringByDeletingLastPathSeparator(path));
}

std::string lastPathComponent(const std::string& path) {
    const std::string trimmedPath = stringByDeletingLastPathSeparator(path);
    // Without this case the search below would find the root's slash and return an empty name.
    if (trimmedPath == "/") return trimmedPath;
    const auto slash = trimmedPath.find_last_of('/');
    return slash == std::string::npos ? trimmedPath : trimmedPath.substr(slash + 1);
}

// Searching the last component alone keeps dots in directory names out: "v1.2/readme" has no
// extension. "a.tar.gz" gives "gz", ".profile" gives "profile" and "a." gives "".
std::string pathExtension(const std::string& path) {
    const std::string component = lastPathComponent(path);
    const auto dot = component.find_last_of('.');
    return dot == std::string::npos ? std::string() : component.substr(dot + 1);
}

}  // namespace qv::kit
