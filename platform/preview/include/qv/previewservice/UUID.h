#pragma once

#include <array>
#include <compare>
#include <cstdint>
#include <memory>
#include <string_view>

#include "qv/core/UUID.h"
#include "qv/previewservice/Export.h"

namespace qv::previewservice {

// The 16 raw bytes of a UUID, in the order they are written in the text form. Passed by value
// through the generator interface (the query's interface identifier).
struct CFUUIDBytes {
    core::UUID::Bytes bytes{};
    friend bool operator==(const CFUUIDBytes&, const CFUUIDBytes&) = default;
    friend auto operator<=>(const CFUUIDBytes&, const CFUUIDBytes&) = default;
};

// The service's UUID objects are the core's. A generator holds them by shared_ptr (its
// "retain").
using CFUUIDRef = const core::UUID*;

constexpr core::UUID uuidWithBytes(const CFUUIDBytes& bytes) { return core::UUID(bytes.bytes); }
inline CFUUIDBytes CFUUIDGetUUIDBytes(const core::UUID& uuid) { return CFUUIDBytes{uuid.bytes()}; }

// Null for text that is not a UUID.
QV_PREVIEW_SERVICE_EXPORT std::shared_ptr<const core::UUID> CFUUIDCreateFromString(std::string_view text);
QV_PREVIEW_SERVICE_EXPORT std::shared_ptr<const core::UUID> CFUUIDGetConstantUUIDWithBytes(const CFUUIDBytes& bytes);
QV_PREVIEW_SERVICE_EXPORT bool CFEqual(CFUUIDRef a, CFUUIDRef b);

}  // namespace qv::previewservice
