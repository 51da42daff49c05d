/*
 * Wraps core UUIDs in shared, immutable objects and compares them by value, so two objects made
 * from the same bytes are equal.
 */
#include "qv/previewservice/UUID.h"

namespace qv::previewservice {

std::shared_ptr<const core::UUID> CFUUIDCreateFromString(std::string_view text) {
    auto uuid = core::UUID::fromString(text);
    if (!uuid) return nullptr;
    return std::make_shared<const core::UUID>(*uuid);
}

std::shared_ptr<const core::UUID> CFUUIDGetConstantUUIDWithBytes(const CFUUIDBytes& bytes) {
    return std::make_shared<const core::UUID>(uuidWithBytes(bytes));
}

bool CFEqual(CFUUIDRef a, CFUUIDRef b) {
    // Two nulls are equal; a null and a UUID are not.
    if (a == nullptr || b == nullptr) return a == b;
    return *a == *b;
}

}  // namespace qv::previewservice
