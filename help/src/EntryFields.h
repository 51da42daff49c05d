#pragma once

// Reading the text fields of a file entry; "" for a field that is missing or no text.

#include <QVHelp/QVHelpManager.h>

#include <string>
#include <string_view>

namespace qv::help {

inline const std::string& entryText(const qv::core::Dictionary& entry, std::string_view key) {
    static const std::string none;
    const auto found = entry.find(key);
    if (found == entry.end() || !found->second.string()) return none;
    return *found->second.string();
}

}  // namespace qv::help
