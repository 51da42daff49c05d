/*
 * Finds the message catalog for the user's languages and looks strings up in it. The environment
 * supplies the languages in order of preference, and loading tries each with its plain form until
 * one catalog file loads. The table keeps that single catalog, so a key it lacks is not sought in
 * a further language. Without a catalog the table still works and returns the caller's own text.
 */
#include "qv/core/StringTable.h"

#include <algorithm>
#include <cstdlib>

#include "MoCatalog.h"

namespace qv::core {
namespace {

// "de_DE.UTF-8@euro" gives "de_DE"; "C" and "POSIX" give "".
std::string languageOfLocale(std::string_view locale) {
    locale = locale.substr(0, locale.find_first_of(".@"));
    if (locale == "C" || locale == "POSIX") return {};
    return std::string(locale);
}

// Adds the language and then its part before the underscore, skipping empty names and ones already
// listed: "de_DE" adds "de_DE" and "de".
void addWithFallback(std::vector<std::string>& languages, const std::string& language) {
    auto add = [&](const std::string& candidate) {
        if (!candidate.empty() && std::find(languages.begin(), languages.end(), candidate) == languages.end()) {
            languages.push_back(candidate);
        }
    };
    add(language);
    const std::size_t underscore = language.find('_');
    if (underscore != std::string::npos) add(language.substr(0, underscore));
}

// Catalog names come from code; a name that could leave the folder is refused.
bool isPlainName(std::string_view name) {
    return !name.empty() && name.find('/') == std::string_view::npos && name != "." && name != "..";
}

}  // namespace

struct StringTable::Catalog {
    detail::MoCatalog catalog;
};

StringTable::StringTable() = default;
// Defined here, where Catalog is a complete type, so that the catalog held can be destroyed.
StringTable::~StringTable() = default;

std::shared_ptr<const StringTable> StringTable::load(const std::string& resourcePath, std::string_view name,
                                                     const std::vector<std::string>& languages) {
    auto table = std::make_shared<StringTable>();
    if (!isPlainName(name)) return table;
    std::vector<std::string> candidates;
    for (const auto& language : languages) addWithFallback(candidates, language);
    for (const auto& language : candidates) {
        // Languages can come from the environment and become part of the path, so they get the
        // same test as the name.
        if (!isPlainName(language)) continue;
        const std::string path = resourcePath + "/locale/" + language + "/LC_MESSAGES/" + std::string(name) + ".mo";
        // A catalog that is absent or malformed is passed over, and the next candidate gets its
        // turn.
        if (auto catalog = detail::MoCatalog::load(path)) {
            table->myCatalog = std::make_unique<Catalog>(Catalog{std::move(*catalog)});
            table->myLanguage = language;
            break;
        }
    }
    return table;
}

std::vector<std::string> StringTable::preferredLanguages() {
    std::vector<std::string> languages;
    auto variable = [](const char* name) -> std::string_view {
        const char* value = std::getenv(name);
        return value ? value : "";
    };
    // LANGUAGE lists several languages, but only counts when a locale is set,
    // as with gettext.
    std::string_view locale = variable("LC_ALL");
    if (locale.empty()) locale = variable("LC_MESSAGES");
    if (locale.empty()) locale = variable("LANG");
    const std::string localeLanguage = languageOfLocale(locale);
    if (!localeLanguage.empty()) {
        std::string_view list = variable("LANGUAGE");
        while (!list.empty()) {
            const std::size_t colon = list.find(':');
            addWithFallback(languages, languageOfLocale(list.substr(0, colon)));
            list = colon == std::string_view::npos ? std::string_view() : list.substr(colon + 1);
        }
        // The locale's own language comes after the list: LANGUAGE=fr:de with LANG=de_AT.UTF-8
        // gives fr, de, de_AT.
        addWithFallback(languages, localeLanguage);
    }
    return languages;
}

std::string StringTable::localizedString(std::string_view key, std::string_view value) const {
    if (myCatalog) {
        if (const auto translation = myCatalog->catalog.find(key)) return std::string(*translation);
    }
    // With no translation, the given value is used, or the key itself when the value is empty.
    return std::string(value.empty() ? key : value);
}

bool StringTable::isEmpty() const { return !myCatalog; }

}  // namespace qv::core
