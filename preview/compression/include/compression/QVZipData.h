#pragma once

#include "qv/compression/DeflateStream.h"

namespace qv::preview {

// One raw-deflate stream in one direction through a 1 MiB output window, under the name the
// plug-in's callers know.
using QVZipData = compression::DeflateStream;

}  // namespace qv::preview
