#pragma once

// The thumbnail drawn without a web engine (no display to render on, as in a file manager's
// sandbox): a card in the preview's colours with the storage-gauge mark, the report's title and
// as much of the page's text that follows as fits, drawn with cairo and Pango at size × size.

#include <vector>

#include "PreviewText.h"
#include "qv/ui/Image.h"

namespace qv::thumbnailer {

// Blocks of the preview page that a card can show at most.
inline constexpr std::size_t kCardBlocks = 24;

ui::Image drawSummaryCard(const std::vector<TextBlock>& blocks, int size);

}  // namespace qv::thumbnailer
