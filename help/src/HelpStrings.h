#pragma once

// The library's own texts: its string table "Localizable" in its own bundle (the bundle that
// holds the library, else QVHelp.bundle beside it), looked up with the English text as key; a
// missing translation gives the English table's entry, else the key itself.

#include <string>
#include <string_view>

namespace qv::help {

std::string helpLocalizedString(std::string_view key);

}  // namespace qv::help
