#pragma once

// Not for other components: the check of the build rules refuses their reaching it.
namespace owner::detail {
inline int doubled(int value) { return 2 * value; }
}  // namespace owner::detail
