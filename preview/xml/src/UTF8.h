#pragma once

#include "compression/ByteBuffer.h"

namespace qv::preview {

// Well-formed UTF-8: no overlong forms, no surrogates, nothing above U+10FFFF.
bool isValidUTF8(ByteView bytes);

}  // namespace qv::preview
