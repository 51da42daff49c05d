#pragma once

// The Storage page's markup, script and style sheet. The page draws only what the native side
// sends in the bound "storage.tree" value (JSON: a window of the tree's rows, the picture's
// tiles, the path to the folder shown) and asks for everything else with actions, so a rebuilt
// page (as on every activation) shows the same at once.
// Its texts are {{keys}} of the main string table, which pageTemplate fills in.

#include <string>

namespace qv::app {

// Rows of the folder tree the page gets at a time, from the first one it asks for.
inline constexpr std::size_t StorageRowWindow = 80;
// The picture's coordinate space (its view box), in the proportions the page draws it.
inline constexpr double StoragePictureWidth = 480;
inline constexpr double StoragePictureHeight = 320;

const char* storagePageBody();
// With the kit's colour placeholders, so it follows light and dark.
const char* storagePageStyle();

}  // namespace qv::app
