#pragma once

#include "qv/compression/GzipMemberReader.h"
#include "compression/DataCompression.h"

namespace qv::preview {

using compression::GzipMemberReader;
using compression::kWindowsAhead;
using compression::ungzipFile;
using compression::ungzipFileAhead;

}  // namespace qv::preview
