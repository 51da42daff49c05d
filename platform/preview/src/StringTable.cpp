// Bundle string tables: compiled gettext catalogs (.mo) inside the bundle's resources.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>

#include "platform/preview/Application.h"

namespace qv::platform {
namespace {

// The first word of a catalog as read in the machine's own byte order; the second value means the
// file was written in the other order.
constexpr std::uint32_t kMagic = 0x950412de;
constexpr std::uint32_t kSwappedMagic = 0xde120495;
constexpr std::string_view kDefaultTable = "Localizable";

// One catalog file held whole in memory. Lookups read the header and the two tables straight from
// the bytes, and each access is checked against the size, so a bad offset leads to 0 or no result
// rather than a read past the end.
class Catalog {
public:
    explicit Catalog(const std::filesystem::path& file) {
        std::ifstream in(file, std::ios::binary);
        if (in) myBytes.assign(std::istreambuf_iterator<char>(in), {});
        // Read while mySwapped is still false, so the word is in native order; a missing or empty
        // file gives 0, which matches neither magic number.
        const auto magic = word(0);
        if (magic == kSwappedMagic) mySwapped = true;
        myValid = magic == kMagic || magic == kSwappedMagic;
    }

    // Originals are sorted (msgfmt writes them so), which allows a binary search.
    std::optional<std::string> lookup(std::string_view key) const {
        if (!myValid) return std::nullopt;
        const auto count = word(8);
        const auto originals = word(12);
        const auto translations = word(16);
        // The range is half open: with 5 entries the first probe is 2, and a larger key continues
        // with low 3 and high 5.
        std::uint32_t low = 0;
        std::uint32_t high = count;
        while (low < high) {
            const std::uint32_t middle = low + (high - low) / 2;
            auto original = entry(originals, middle);
            if (!original) return std::nullopt;
            if (*original == key) {
                auto translation = entry(translations, middle);
                // An empty translation counts as missing, so the caller goes on to the next
                // language.
                if (!translation || translation->empty()) return std::nullopt;
                // Copied because the view points into myBytes, which dies with the catalog.
                return std::string(*translation);
            }
            if (*original < key) {
                low = middle + 1;
            } else {
                high = middle;
            }
        }
        return std::nullopt;
    }

private:
    std::uint32_t word(std::uint64_t offset) const {
        if (offset + 4 > myBytes.size()) return 0;
        std::uint32_t value;
        std::memcpy(&value, myBytes.data() + offset, 4);
        return mySwapped ? __builtin_bswap32(value) : value;
    }

    std::optional<std::string_view> entry(std::uint32_t table, std::uint32_t index) const {
        // A table row is 8 bytes, length then offset, so row 3 of a table at 28 starts at 52. The
        // sums are 64-bit and cannot wrap for 32-bit inputs.
        const std::uint64_t position = table + std::uint64_t{index} * 8;
        if (position + 8 > myBytes.size()) return std::nullopt;
        const std::uint64_t length = word(position);
        const std::uint64_t offset = word(position + 4);
        if (offset + length > myBytes.size()) return std::nullopt;
        return std::string_view(myBytes.data() + offset, length);
    }

    std::string myBytes;
    bool mySwapped = false;
    bool myValid = false;
};

void addLanguage(std::vector<std::string>& languages, std::string_view locale) {
    // "de_DE.UTF-8" is cut to "de_DE" here and then adds "de_DE" and "de", the more specific name
    // first.
    locale = locale.substr(0, locale.find_first_of(".@"));
    if (locale.empty() || locale == "C" || locale == "POSIX") return;
    // A name with a path separator would leave the bundle's locale folder.
    if (locale.find('/') != std::string_view::npos || locale.starts_with('.')) return;
    languages.emplace_back(locale);
    const auto territory = locale.find('_');
    if (territory != std::string_view::npos) languages.emplace_back(locale.substr(0, territory));
}

std::vector<std::string> userLanguages() {
    std::vector<std::string> languages;
    if (const char* list = std::getenv("LANGUAGE")) {
        std::string_view rest(list);
        while (!rest.empty()) {
            const auto colon = rest.find(':');
            addLanguage(languages, rest.substr(0, colon));
            rest = colon == std::string_view::npos ? std::string_view() : rest.substr(colon + 1);
        }
    }
    // Only the first variable that is set and not empty is used, even if addLanguage rejects its
    // value.
    for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* locale = std::getenv(variable);
        if (locale != nullptr && *locale != '\0') {
            addLanguage(languages, locale);
            break;
        }
    }
    return languages;
}

}  // namespace

std::string bundleLocalizedString(const std::filesystem::path& bundle, std::string_view key, std::string_view value,
                                  std::string_view table) {
    const std::string fileName = std::string(table.empty() ? kDefaultTable : table) + ".mo";
    for (const auto& language : userLanguages()) {
        const auto file = bundle / "Contents" / "Resources" / "locale" / language / "LC_MESSAGES" / fileName;
        // Catalogs are tried in order of preference and read anew on each call; the first
        // translation found ends the search.
        if (auto translation = Catalog(file).lookup(key)) return *translation;
    }
    return std::string(value.empty() ? key : value);
}

}  // namespace qv::platform
