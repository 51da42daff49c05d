/*
 * Loads a compiled message catalog into one string and looks translations up in it without copying
 * them out. Loading validates the header, both string tables and the strings they point to before
 * a catalog is handed out. Lookups rely on that check and do no bounds tests of their own. The
 * views they return point into the catalog's bytes and must not outlive it.
 */
#include "MoCatalog.h"

#include <cstdint>
#include <cstring>

#include "qv/core/FileIO.h"

namespace qv::core::detail {
namespace {

constexpr std::uint32_t magic = 0x950412de;
constexpr std::uint32_t swappedMagic = 0xde120495;
constexpr std::size_t headerSize = 28;

}  // namespace

std::optional<MoCatalog> MoCatalog::load(const std::string& path) {
    auto bytes = readTextFile(path);
    if (!bytes) return std::nullopt;
    MoCatalog catalog(std::move(*bytes));
    if (!catalog.validate()) return std::nullopt;
    return catalog;
}

// Copies the four bytes out because the offset need not be aligned for a direct read, then
// reverses them when the file has the other byte order.
std::uint32_t MoCatalog::word(std::size_t offset) const {
    std::uint32_t value;
    std::memcpy(&value, myBytes.data() + offset, sizeof value);
    return mySwapped ? __builtin_bswap32(value) : value;
}

bool MoCatalog::validate() {
    if (myBytes.size() < headerSize) return false;
    std::uint32_t fileMagic;
    std::memcpy(&fileMagic, myBytes.data(), sizeof fileMagic);
    if (fileMagic != magic && fileMagic != swappedMagic) return false;
    // Must be set before the first call of word, which depends on it.
    mySwapped = fileMagic == swappedMagic;
    if (word(4) >> 16 > 1) return false;  // an unknown major revision
    myCount = word(8);
    myOriginals = word(12);
    myTranslations = word(16);
    const std::uint64_t size = myBytes.size();
    for (const std::uint32_t table : {myOriginals, myTranslations}) {
        // The sum is done in 64 bits: a count of 0x20000000 times 8 would wrap to 0 in 32 bits and
        // pass.
        if (table % 4 != 0 || table + std::uint64_t{myCount} * 8 > size) return false;
        for (std::uint32_t index = 0; index < myCount; ++index) {
            const std::uint64_t length = word(table + index * 8);
            const std::uint64_t offset = word(table + index * 8 + 4);
            // Each string is followed by a NUL inside the file.
            if (offset + length >= size || myBytes[offset + length] != '\0') return false;
        }
    }
    return true;
}

std::string_view MoCatalog::entry(std::uint32_t tableOffset, std::uint32_t index) const {
    const std::uint32_t length = word(tableOffset + index * 8);
    const std::uint32_t offset = word(tableOffset + index * 8 + 4);
    const std::string_view whole(myBytes.data() + offset, length);
    return whole.substr(0, whole.find('\0'));  // plural forms follow the first NUL
}

std::optional<std::string_view> MoCatalog::find(std::string_view key) const {
    // The header entry has the empty key; it is no translation.
    if (key.empty()) return std::nullopt;
    // Searches the half-open range from low to high, which is empty at once for a catalog without
    // entries. The same index serves both tables.
    std::uint32_t low = 0, high = myCount;
    while (low < high) {
        const std::uint32_t middle = low + (high - low) / 2;
        const int order = entry(myOriginals, middle).compare(key);
        if (order == 0) {
            const std::string_view translation = entry(myTranslations, middle);
            if (translation.empty()) return std::nullopt;
            return translation;
        }
        if (order < 0) {
            low = middle + 1;
        } else {
            high = middle;
        }
    }
    return std::nullopt;
}

}  // namespace qv::core::detail
