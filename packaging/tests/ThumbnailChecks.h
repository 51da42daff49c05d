#pragma once

// What both thumbnailer test programs check a thumbnail for, and the reports that give none.

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "qv/ui/Image.h"
#include "testsupport/RunProgram.h"
#include "testsupport/TempDirectory.h"

namespace qv::packaging::tests {

// Different pixel values in the picture: 1 for a blank one, many for drawn text.
std::size_t distinctColours(const ui::Image& image);

// Runs thumbnail(size, report, output) on the laptop sample at 128 and largeSize pixels and on the
// server sample at 128, and checks each picture: written, size × size, drawn (not blank); the
// two samples' pictures must differ. The pictures, in that order (laptop, server, laptop large);
// fewer after a failure.
using ThumbnailRun =
    std::function<testsupport::ProgramResult(int size, const std::string& report, const std::string& output)>;
std::vector<ui::Image> checkSampleThumbnails(const ThumbnailRun& thumbnail, const testsupport::TempDirectory& work,
                                             int largeSize);

// Reports that give no preview, written into directory: plain XML, damaged gzip, a missing file.
std::vector<std::string> reportsWithoutPreview(const testsupport::TempDirectory& directory);

}  // namespace qv::packaging::tests
