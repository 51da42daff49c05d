#include "UTF8Oracle.h"

#include <unicode/ustring.h>

#include <vector>

namespace qv::fuzz {

bool isWellFormedUTF8(std::string_view text) {
    if (text.empty()) return true;
    // Preflighting (no destination) still runs the whole conversion and reports ill-formed input.
    UErrorCode status = U_ZERO_ERROR;
    int32_t length = 0;
    u_strFromUTF8(nullptr, 0, &length, text.data(), static_cast<int32_t>(text.size()), &status);
    return status == U_BUFFER_OVERFLOW_ERROR || U_SUCCESS(status);
}

bool hasOnlyWellFormedText(const core::Value& value) {
    // Iterative: the readers allow nesting deep enough to exhaust a small stack.
    std::vector<const core::Value*> pending{&value};
    while (!pending.empty()) {
        const core::Value* current = pending.back();
        pending.pop_back();
        if (const auto* text = current->string()) {
            if (!isWellFormedUTF8(*text)) return false;
        } else if (const auto* array = current->array()) {
            for (const auto& element : *array) pending.push_back(&element);
        } else if (const auto* dictionary = current->dictionary()) {
            for (const auto& [key, element] : *dictionary) {
                if (!isWellFormedUTF8(key)) return false;
                pending.push_back(&element);
            }
        }
    }
    return true;
}

}  // namespace qv::fuzz
