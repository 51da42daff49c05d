/*
 * Answers bundle lookups with nothing: the factories give null, and the resource, info-key,
 * identifier and string-table queries come back empty whatever path and dictionary the bundle was
 * built with, so callers need a fallback for each.
 */
#include "foundation/Bundle.h"
namespace foundation {
std::shared_ptr<Bundle> Bundle::mainBundle() { return nullptr; }
void Bundle::setMainBundle(std::shared_ptr<Bundle>) {}
std::shared_ptr<Bundle> Bundle::bundleWithPath(const std::string&) { return nullptr; }
std::shared_ptr<Bundle> Bundle::bundleForAddress(const void*) { return nullptr; }
Bundle::Bundle(std::string path, Dictionary info) : myPath(std::move(path)), myInfo(std::move(info)) {}
// Joined as text without touching the disk: "/opt/App" gives "/opt/App/Contents/Resources".
std::string Bundle::resourcePath() const { return myPath + "/Contents/Resources"; }
std::optional<std::string> Bundle::pathForResource(std::string_view, std::string_view) const { return std::nullopt; }
const Value* Bundle::objectForInfoDictionaryKey(std::string_view) const { return nullptr; }
std::optional<std::string> Bundle::bundleIdentifier() const { return std::nullopt; }
std::string Bundle::localizedString(std::string_view key, std::string_view, std::string_view) const { return std::string(key); }
std::shared_ptr<const StringTable> Bundle::stringTable(std::string_view) const { return nullptr; }
}
