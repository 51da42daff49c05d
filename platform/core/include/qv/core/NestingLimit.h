#pragma once

namespace qv::core::detail {

// Readers refuse documents nested deeper than this, so hostile input cannot
// exhaust the stack in the recursive walks over a Value tree.
inline constexpr int maximumNestingDepth = 512;

}  // namespace qv::core::detail
