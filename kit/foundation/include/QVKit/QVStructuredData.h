#pragma once

// Reading property lists (XML, binary, old text form) and JSON into values. Every failure
// gives none; nothing is reported. With a kind, a result that does not pass that kind's
// isValid test gives none as well (results are immutable: the mutable kinds never pass).

#include <QVKit/QVKinds.h>
#include <QVKit/QVKitExport.h>

#include <qv/core/Value.h>

#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace qv::kit {

// The path may come quoted; symbolic links in it are resolved. None for a missing or empty file.
QVKIT_EXPORT std::optional<qv::core::Value> readPropertyList(const std::string& path,
                                                             std::optional<Kind> kind = std::nullopt);
QVKIT_EXPORT std::optional<qv::core::Value> readPropertyListData(std::span<const std::uint8_t> bytes,
                                                                 std::optional<Kind> kind = std::nullopt);
// A bare value (string, number, null) at the top level is allowed.
QVKIT_EXPORT std::optional<qv::core::Value> readJSONData(std::span<const std::uint8_t> bytes,
                                                         std::optional<Kind> kind = std::nullopt);

}  // namespace qv::kit
