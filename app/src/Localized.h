#pragma once

// The application's own texts. Each is a key of the main bundle's main string table (the English
// text itself), the table the kit reads its own texts from too, so one catalog per language
// (app/locale/<language>.po, built into the bundle's locale folder) translates the whole window.
// A key without a translation shows as written.

#include <string>
#include <string_view>

#include <qv/core/Format.h>

namespace qv::app {

std::string localized(std::string_view key);

// A translated template for core::format: "%@" for each argument, "%1$@" where a language
// needs another order.
template <class... Arguments>
std::string localizedFormat(std::string_view key, const Arguments&... arguments) {
    return core::format(localized(key), arguments...);
}

// A page's markup with each {{key}} replaced by its translation: as written in markup (the
// catalog is the application's own, like the markup around it), as a JavaScript string literal
// inside a <script> element. An unclosed marker is left as written.
std::string localizedMarkup(std::string_view markup);

}  // namespace qv::app
