/*
 * Works out one name for the running process: the identifier in its bundle's Info.plist, or
 * failing that the executable's file name. The bundle directory is found first, then its property
 * list is parsed with libxml2, and the answer is computed once and kept for the life of the
 * process.
 */
#include "MainBundleIdentifier.h"

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <optional>

#include <libxml/parser.h>
#include <libxml/xpath.h>

#include "compression/FileBytes.h"

namespace qv::preview {

namespace {

namespace fs = std::filesystem;

// The bundle directory: QV_MAIN_BUNDLE when set, else the nearest directory above the
// executable that holds Contents/Info.plist.
std::optional<fs::path> mainBundlePath(const fs::path& executable) {
    // A directory named here is taken without a look inside. If its Info.plist yields nothing, the
    // result is the executable's name, not a search of the directories above it.
    if (const char* named = std::getenv("QV_MAIN_BUNDLE"); named != nullptr && *named != '\0') {
        return fs::path(named);
    }
    std::error_code ignored;
    for (fs::path directory = executable.parent_path(); !directory.empty(); directory = directory.parent_path()) {
        if (fs::is_regular_file(directory / "Contents" / "Info.plist", ignored)) return directory;
        // The parent of the root is the root itself, so without this check the walk would not end.
        if (directory == directory.root_path()) break;
    }
    return std::nullopt;
}

}  // namespace

std::optional<std::string> bundleIdentifierAt(const fs::path& bundle) {
    const std::optional<Bytes> bytes = readFileBytes(bundle / "Contents" / "Info.plist");
    if (!bytes || bytes->size() > static_cast<std::size_t>(INT32_MAX)) return std::nullopt;
    xmlDocPtr document = xmlReadMemory(reinterpret_cast<const char*>(bytes->data()), static_cast<int>(bytes->size()),
                                       "", nullptr, XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
    if (document == nullptr) return std::nullopt;
    std::optional<std::string> identifier;
    if (xmlXPathContextPtr context = xmlXPathNewContext(document)) {
        // A key and its value are neighbours in the dict, so only the element right after the key
        // counts, and only if it is a string. With no match, string() gives an empty string, which
        // the test below turns into none.
        xmlXPathObjectPtr result = xmlXPathEvalExpression(
            reinterpret_cast<const xmlChar*>(
                "string(/plist/dict/key[.='CFBundleIdentifier']/following-sibling::*[1][self::string])"),
            context);
        if (result != nullptr && result->type == XPATH_STRING && result->stringval != nullptr &&
            result->stringval[0] != '\0') {
            identifier = reinterpret_cast<const char*>(result->stringval);
        }
        xmlXPathFreeObject(result);
        xmlXPathFreeContext(context);
    }
    xmlFreeDoc(document);
    return identifier;
}

namespace {

std::string findMainBundleIdentifier() {
    std::error_code ignored;
    const fs::path executable = fs::read_symlink("/proc/self/exe", ignored);
    if (const std::optional<fs::path> bundle = mainBundlePath(executable)) {
        if (auto identifier = bundleIdentifierAt(*bundle)) {
            return *identifier;
        }
    }
    return executable.filename().string();
}

}  // namespace

const std::string& mainBundleIdentifier() {
    static const std::string identifier = findMainBundleIdentifier();
    return identifier;
}

}  // namespace qv::preview
