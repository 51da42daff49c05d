/*
 * Reads a saved report back into the scan it describes and sets that scan against a folder tree.
 * Reading goes through fixed stages, each ending in a failure of its own: the file, the unpacking,
 * the parsing, and a search of the elements for a scan. The comparison takes its folders from the
 * report, so a folder found in the tree but not in the report does not show up in the result.
 */
#include "ReportComparison.h"

#include <libxml/tree.h>

#include <algorithm>
#include <charconv>
#include <cstring>
#include <memory>

#include "ReportNames.h"
#include "ReportNamespaces.h"
#include "qv/compression/DataCompression.h"
#include "qv/core/RegularFile.h"
#include "qv/xml/XMLPointer.h"
#include "xml/XMLDocument.h"
#include "Localized.h"

namespace qv::app {
namespace {

constexpr const char* ErrorDomain = "qv.app.ReportComparison";
// Far above what a scan's report holds (a few kilobytes), far below what would hurt.
constexpr std::uint64_t MaximumReportSize = 16u << 20;
// A bound of its own, because a small gzip file can unpack to many times its size.
constexpr std::size_t MaximumUnpackedSize = 64u << 20;

// Compares the namespace's address and not its prefix, so a report that binds another prefix to
// the same namespace reads the same.
bool isClearspace(const xmlNode* node, const char* name) {
    return node->type == XML_ELEMENT_NODE && node->ns && node->ns->href &&
           std::strcmp(reinterpret_cast<const char*>(node->ns->href), report_vocabulary::kClearspaceNamespace) == 0 &&
           std::strcmp(reinterpret_cast<const char*>(node->name), name) == 0;
}

// An absent attribute gives nullopt, an empty one an empty string. libxml2 returns a copy, which
// the pointer frees.
std::optional<std::string> attribute(const xmlNode* node, const char* name) {
    const qv::xml::XMLUniquePtr<xmlChar> value(xmlGetNoNsProp(node, reinterpret_cast<const xmlChar*>(name)));
    if (!value) return std::nullopt;
    return std::string(reinterpret_cast<const char*>(value.get()));
}

// A name attribute as the file system has it (escaped ones unescaped).
std::optional<std::string> nameAttribute(const xmlNode* node, const char* name) {
    const auto text = attribute(node, name);
    if (!text) return std::nullopt;
    return report_vocabulary::nameInReport(*text, attribute(node, report_vocabulary::kEscapedAttribute) == "true");
}

// Siblings are taken by the loop and children by recursion, so elements are found at whatever
// depth they stand and in document order.
void collect(const xmlNode* node, SavedScan& saved, bool& sawScan) {
    for (; node; node = node->next) {
        if (isClearspace(node, "scan")) {
            // A scan element without a root does not count as a scan. If several have one, the
            // last sets the root.
            if (auto root = nameAttribute(node, "root")) {
                saved.root = std::move(*root);
                sawScan = true;
            }
            saved.cancelled = attribute(node, "cancelled") == "true";
        } else if (isClearspace(node, "folder")) {
            const auto path = nameAttribute(node, "path");
            const auto blocks = attribute(node, "blocks");
            std::uint64_t value = 0;
            // A folder without a path, or whose size does not start with a number or overflows 64
            // bits, is left out; the rest of the report is still read.
            if (path && blocks &&
                std::from_chars(blocks->data(), blocks->data() + blocks->size(), value).ec == std::errc()) {
                saved.folders.push_back({*path, value});
            }
        }
        collect(node->children, saved, sawScan);
    }
}

}  // namespace

core::Result<SavedScan> readSavedScan(const std::string& reportPath) {
    auto packed = core::readRegularFile(reportPath, MaximumReportSize);
    if (!packed) return core::failure(packed.error());
    const auto xml = compression::ungzip(*packed, MaximumUnpackedSize);
    if (!xml) return core::failure(ErrorDomain, 1, localized("It is not a compressed report."));
    std::optional<core::Error> error;
    const qv::xml::XMLUniquePtr<xmlDoc> document(preview::XMLDocument::parseDocument(*xml, &error));
    if (!document) return core::failure(ErrorDomain, 2, error ? error->text() : localized("It is not a report."));
    SavedScan saved;
    bool sawScan = false;
    collect(xmlDocGetRootElement(document.get()), saved, sawScan);
    // A scan that lists no folders is still a valid result, with an empty list.
    if (!sawScan) return core::failure(ErrorDomain, 3, localized("It holds no storage scan."));
    return saved;
}

std::vector<FolderChange> compareWithTree(const SavedScan& saved, const FolderTree& tree) {
    std::vector<FolderChange> changes;
    for (const auto& folder : saved.folders) {
        const auto found = tree.find(folder.path);
        const bool gone = found == FolderTree::None;
        // None must not reach tree.blocks, which indexes its array unchecked. A missing folder
        // that had 100 blocks gets 0 now, a change of -100.
        changes.push_back({folder.path, folder.blocks, gone ? 0 : tree.blocks(found), gone});
    }
    // Changes of +50, 0 and -100 come out in that order; folders with equal changes keep the
    // report's order.
    std::stable_sort(changes.begin(), changes.end(),
                     [](const FolderChange& a, const FolderChange& b) { return a.change() > b.change(); });
    return changes;
}

}  // namespace qv::app
