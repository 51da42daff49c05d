/*
 * Turns property lists and JSON into values, giving nothing when reading, parsing or the kind
 * check fails. A path is unquoted, resolved and read before its bytes join the in-memory
 * property-list route. Both parsers hand their result to ofKind, which lets any value through when
 * the caller names no kind.
 */
#include <QVKit/QVStructuredData.h>

#include <QVKit/QVString.h>

#include <qv/core/FileIO.h>
#include <qv/core/PropertyList.h>
#include <qv/foundation/JSON.h>

#include <climits>
#include <cstdlib>

namespace qv::kit {

namespace {

std::optional<qv::core::Value> ofKind(std::optional<qv::core::Value> value, std::optional<Kind> kind) {
    if (value && kind && !isValid(*kind, static_cast<const qv::core::Value*>(&*value))) return std::nullopt;
    return value;
}

}  // namespace

std::optional<qv::core::Value> readPropertyList(const std::string& path, std::optional<Kind> kind) {
    char resolved[PATH_MAX];
    // realpath needs an existing target, so a missing file ends here, before any read.
    if (!::realpath(stringByRemovingQuotes(path).c_str(), resolved)) return std::nullopt;
    const auto bytes = qv::core::readFile(resolved);
    if (!bytes || bytes->empty()) return std::nullopt;
    return readPropertyListData(*bytes, kind);
}

std::optional<qv::core::Value> readPropertyListData(std::span<const std::uint8_t> bytes, std::optional<Kind> kind) {
    if (bytes.empty()) return std::nullopt;
    return ofKind(qv::core::readPropertyListData(bytes), kind);
}

std::optional<qv::core::Value> readJSONData(std::span<const std::uint8_t> bytes, std::optional<Kind> kind) {
    if (bytes.empty()) return std::nullopt;
    return ofKind(qv::foundation::readJSONData(bytes), kind);
}

}  // namespace qv::kit
