#pragma once

// The help book's file index: blocks of a "Title: " line, a "Descr: " line and a page line,
// each block ended by an empty line. Reading it gives the complete blocks in file order; the
// manager then reads their pages' texts and keeps a block only when its text could be read.

#include <qv/core/FileBeneath.h>

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qv::help {

struct FileIndexBlock {
    std::string page;  // the absolute path the page finder gave
    std::string title;
    std::string description;
    qv::core::FileIdentity identity;  // what the page finder saw, when it said so (else zero)
};

// The absolute path of the page a page line names (its part before "#"), or none when it names
// no page (no regular file inside the language folder).
using PageFinder = std::function<std::optional<std::string>(std::string_view relative)>;

// Every complete block, in order (a later block for a page replaces an earlier one when the
// table is built). Text that is not valid UTF-8 has no lines, so no blocks.
std::vector<FileIndexBlock> parseFileIndex(std::string_view text, const PageFinder& findPage);

}  // namespace qv::help
