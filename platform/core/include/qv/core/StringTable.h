#pragma once

#include "qv/core/Export.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace qv::core {

// One table of localized strings, keyed by the English text: the compiled
// gettext catalog
//     <resources>/locale/<language>/LC_MESSAGES/<table>.mo
// of the first preferred language that has one. The catalog is read straight
// from the file, not through the process-wide gettext domain bindings, so two
// bundles may each have a table called "Localizable". Immutable once loaded: safe to share.
class QV_CORE_EXPORT StringTable {
public:
    // The main table's name.
    static constexpr std::string_view mainTableName = "Localizable";

    // The table `name` under resourcePath for the given languages, best first
    // (each like "de_DE" or "de"; "de_DE" also tries "de"). An empty table
    // when no catalog is found or it cannot be read.
    static std::shared_ptr<const StringTable> load(const std::string& resourcePath, std::string_view name,
                                                   const std::vector<std::string>& languages);

    // The user's languages, as gettext picks them: the locale's language from
    // LC_ALL, else LC_MESSAGES, else LANG, preceded by the ":" list in
    // LANGUAGE; nothing when the locale is unset, "C" or "POSIX". Encodings
    // and modifiers are dropped ("de_DE.UTF-8@euro" gives "de_DE"), and each
    // "de_DE" is followed by "de".
    static std::vector<std::string> preferredLanguages();

    // The translation of key; when there is none, value if it is not empty,
    // else the key itself.
    std::string localizedString(std::string_view key, std::string_view value = {}) const;

    // Whether a catalog was found and read.
    bool isEmpty() const;
    // The language of the catalog that was read ("" when empty).
    const std::string& language() const { return myLanguage; }

    StringTable();
    ~StringTable();
    StringTable(const StringTable&) = delete;
    StringTable& operator=(const StringTable&) = delete;

private:
    struct Catalog;
    std::unique_ptr<Catalog> myCatalog;
    std::string myLanguage;
};

}  // namespace qv::core
