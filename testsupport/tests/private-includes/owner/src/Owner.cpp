#include "Owner.h"

namespace owner {
int answer() { return 42; }
}  // namespace owner
