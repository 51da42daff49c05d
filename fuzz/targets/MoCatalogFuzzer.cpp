// String tables read from a fuzzed .mo catalog. A catalog may be refused; one that is read must
// answer every one of its own entries: the harness walks the tables itself (bounds checked
// here, independently), and when the originals are in strictly ascending order, as msgfmt
// writes them, each original must give its translation, or itself when that is empty.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Check.h"
#include "Workspace.h"
#include "qv/core/StringTable.h"

namespace {

struct Entry {
    std::string_view original;
    std::string_view translation;
};

// The entries as gettext lays them out, each text up to its first NUL; none when any table or
// text lies outside the file.
std::optional<std::vector<Entry>> readEntries(std::string_view file) {
    if (file.size() < 28) return std::nullopt;
    auto word = [&](std::uint64_t offset, bool swapped) -> std::optional<std::uint32_t> {
        if (offset + 4 > file.size()) return std::nullopt;
        std::uint32_t value;
        std::memcpy(&value, file.data() + offset, 4);
        return swapped ? __builtin_bswap32(value) : value;
    };
    const std::uint32_t magic = *word(0, false);
    if (magic != 0x950412de && magic != 0xde120495) return std::nullopt;
    const bool swapped = magic == 0xde120495;
    const std::uint32_t count = *word(8, swapped), originals = *word(12, swapped), translations = *word(16, swapped);
    auto text = [&](std::uint32_t table, std::uint32_t index) -> std::optional<std::string_view> {
        const auto length = word(std::uint64_t{table} + std::uint64_t{index} * 8, swapped);
        const auto offset = word(std::uint64_t{table} + std::uint64_t{index} * 8 + 4, swapped);
        if (!length || !offset || std::uint64_t{*offset} + *length > file.size()) return std::nullopt;
        std::string_view whole = file.substr(*offset, *length);
        return whole.substr(0, whole.find('\0'));
    };
    std::vector<Entry> entries;
    for (std::uint32_t index = 0; index < count; ++index) {
        const auto original = text(originals, index);
        const auto translation = text(translations, index);
        if (!original || !translation) return std::nullopt;
        entries.push_back({*original, *translation});
    }
    return entries;
}

bool strictlyAscending(const std::vector<Entry>& entries) {
    for (std::size_t i = 1; i < entries.size(); ++i) {
        if (!(entries[i - 1].original < entries[i].original)) return false;
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
    static const std::string resources = [] {
        const auto& workspace = qv::fuzz::Workspace::shared();
        std::filesystem::create_directories(workspace.file("locale/en/LC_MESSAGES"));
        return workspace.path();
    }();
    const std::string_view file(reinterpret_cast<const char*>(bytes), size);
    qv::fuzz::Workspace::shared().write("locale/en/LC_MESSAGES/Fuzz.mo", file);

    const auto table = qv::core::StringTable::load(resources, "Fuzz", {"en"});
    QV_FUZZ_CHECK(table != nullptr);
    constexpr std::string_view absentKey = "\x01"
                                           "absent"
                                           "\x01";
    if (table->isEmpty()) {
        QV_FUZZ_CHECK(table->localizedString(absentKey, "fallback") == "fallback");
        return 0;
    }

    const auto entries = readEntries(file);
    QV_FUZZ_CHECK(entries.has_value());  // the table read a catalog whose tables lie outside it
    if (!strictlyAscending(*entries)) return 0;
    // A key the catalog lacks comes back as the value asked for.
    if (std::none_of(entries->begin(), entries->end(), [&](const Entry& e) { return e.original == absentKey; })) {
        QV_FUZZ_CHECK(table->localizedString(absentKey, "fallback") == "fallback");
    }
    for (const Entry& entry : *entries) {
        if (entry.original.empty()) continue;  // the header entry is no translation
        const std::string expected(entry.translation.empty() ? entry.original : entry.translation);
        QV_FUZZ_CHECK(table->localizedString(entry.original) == expected);
    }
    return 0;
}
