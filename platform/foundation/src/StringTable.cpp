/*
 * A table without entries: load ignores its arguments and returns a new table, and a lookup gives
 * back the supplied value, or the key when that value is empty.
 */
#include "foundation/StringTable.h"
namespace foundation {
struct StringTable::Catalog {};
StringTable::StringTable() = default;
StringTable::~StringTable() = default;
std::shared_ptr<const StringTable> StringTable::load(const std::string&, std::string_view, const std::vector<std::string>&) { return std::make_shared<StringTable>(); }
std::vector<std::string> StringTable::preferredLanguages() { return {}; }
std::string StringTable::localizedString(std::string_view key, std::string_view value) const { return std::string(value.empty() ? key : value); }
bool StringTable::isEmpty() const { return true; }
}
