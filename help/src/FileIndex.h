#pragma once

// The help book's file index: blocks of a "Title: " line, a "Descr: " line and a page line,
// each block ended by an empty line, read into the file table. A page is kept only when its
// block is complete and its text could be read.

#include <QVHelp/QVHelpManager.h>

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace qv::help {

using PageTextReader = std::function<std::optional<std::string>(const std::string& absolutePath)>;

QVHelpFileTable parseFileIndex(std::string_view text, const std::string& basePath, const PageTextReader& readText);

}  // namespace qv::help
