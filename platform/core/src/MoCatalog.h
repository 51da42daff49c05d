#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace qv::core::detail {

// A compiled gettext message catalog (.mo), read whole into memory and
// checked once, then searched by binary search over its sorted originals.
class MoCatalog {
public:
    // None when the file is missing or not a well-formed catalog.
    static std::optional<MoCatalog> load(const std::string& path);

    // The (singular) translation of key; none when the catalog lacks it or
    // its translation is empty.
    std::optional<std::string_view> find(std::string_view key) const;

    std::size_t size() const { return myCount; }

private:
    explicit MoCatalog(std::string bytes) : myBytes(std::move(bytes)) {}
    bool validate();
    std::uint32_t word(std::size_t offset) const;
    // The text of entry index in the table at tableOffset, up to its first NUL.
    std::string_view entry(std::uint32_t tableOffset, std::uint32_t index) const;

    std::string myBytes;
    bool mySwapped = false;
    std::uint32_t myCount = 0;
    std::uint32_t myOriginals = 0;
    std::uint32_t myTranslations = 0;
};

}  // namespace qv::core::detail
