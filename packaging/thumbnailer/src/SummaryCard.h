#pragma once

// The thumbnail drawn without a web engine (no display to render on, as in a file manager's
// sandbox): a card in the preview's colours with the storage-gauge mark, the report's title and
// as much of the page's text that follows as fits, drawn with cairo and Pango at size × size and
// written as a PNG by cairo itself: the card path loads no window toolkit.

#include <string>
#include <vector>

#include "PreviewText.h"
#include "qv/core/Error.h"

namespace qv::thumbnailer {

// Blocks of the preview page that a card can show at most.
inline constexpr std::size_t kCardBlocks = 24;

core::Result<void> writeSummaryCard(const std::vector<TextBlock>& blocks, int size, const std::string& path);

}  // namespace qv::thumbnailer
