#pragma once

// Whether two values are the same, as a reader that reads one input twice (or a writer and a
// reader in turn) must give them: Value's == except that a NaN real or date equals a NaN.

#include "qv/core/Value.h"

namespace qv::fuzz {

bool sameValue(const core::Value& left, const core::Value& right);

}  // namespace qv::fuzz
