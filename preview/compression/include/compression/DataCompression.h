#pragma once

#include "qv/compression/DataCompression.h"
#include "compression/QVCRC32.h"

namespace qv::preview {

using compression::gzip;
using compression::kUnlimitedSize;
using compression::performUnzip;
using compression::performZip;
using compression::ungzip;
using compression::UnpackedBytesConsumer;
using compression::unzip;
using compression::zip;

}  // namespace qv::preview
