#pragma once

#include "support/ReferenceChecksum.h"

namespace qv::preview::testing {

using compression::testing::referenceCRC32;

}  // namespace qv::preview::testing
