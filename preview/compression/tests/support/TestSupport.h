#pragma once

#include "support/CompressionFixtures.h"

namespace qv::preview::testing {

using compression::testing::bytesOf;
using compression::testing::gzipMemberClaiming;
using compression::testing::gzipRepeated;
using compression::testing::PackedText;
using compression::testing::randomBytes;
using compression::testing::RepeatedText;
using compression::testing::textBytes;
using compression::testing::zerosDeflateStream;

}  // namespace qv::preview::testing
