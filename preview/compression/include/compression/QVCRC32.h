#pragma once

#include "qv/compression/CRC32.h"

namespace qv::preview {

// Running CRC-32 with a count of the bytes added, under the name the plug-in's callers know.
using QVCRC32 = compression::CRC32;

}  // namespace qv::preview
