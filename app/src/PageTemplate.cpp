/*
 * Puts a whole HTML page together as one string: head with the shared style, navigation bar, then
 * the caller's body. The bar's buttons carry an action name and a data attribute, which is how a
 * click reaches the operations that PageDelegate's addRouting describes. The frame's own texts are
 * translated one by one, while the body is translated as a whole through its markers.
 */
#include "PageTemplate.h"
#include "Localized.h"

#include <array>
#include <utility>

namespace qv::app {
namespace {

const char* const style = R"(<style>
  body { margin: 0; padding: 0 18px 18px; }
  nav { display: flex; gap: 6px; align-items: center; padding: 10px 0; border-bottom: 1px solid rgba(127,127,127,0.3); }
  nav .spacer { flex: 1; }
  nav button.current { font-weight: bold; }
  button.help { border-radius: 50%; width: 24px; height: 24px; padding: 0; }
  progress { width: 70%; vertical-align: middle; }
  .list { min-height: 2em; }
  .row { margin: 10px 0; }
  select.reports { width: 100%; }
  iframe.preview { width: 100%; height: 340px; border: 1px solid rgba(127,127,127,0.4); background: transparent; }
  /* The Reports page is as tall as the window: the preview takes the height the rest leaves and
     scrolls by itself, so the page never gets a scroll bar of its own. */
  html { height: 100%; }
  body[data-page="reports"] { box-sizing: border-box; height: 100%; display: flex; flex-direction: column; overflow: hidden; }
  body[data-page="reports"] > * { flex: none; }
  body[data-page="reports"] iframe.preview { flex: 1 1 0; min-height: 0; height: auto; box-sizing: border-box; display: block; }
</style>)";

}  // namespace

std::string pageTemplate(const std::string& title, const std::string& page, const std::string& helpAnchor,
                         const std::string& body) {
    // The first of each pair is the page's fixed name, used in ids and comparisons; the second is
    // a key, translated on each call.
    static const std::array<std::pair<const char*, const char*>, 2> pages = {{
        {"storage", "Storage"},
        {"reports", "Reports"},
    }};
    std::string nav = "<nav>";
    for (const auto& [name, label] : pages) {
        // For "storage" this gives the id show-storage. A page name that is not in the table
        // leaves both buttons unmarked.
        nav += std::string("<button id=\"show-") + name + "\" action=\"showPage:\" data-page=\"" + name + "\"" +
               (page == name ? " class=\"current\"" : "") + ">" + localized(label) + "</button>";
    }
    // helpAnchor and page are put in as written, so they must already be fit for a quoted
    // attribute.
    nav += "<span class=\"spacer\"></span><button id=\"context-help\" class=\"help\" title=\"" + localized("Help") +
           "\" aria-label=\"" + localized("Help") + "\" action=\"showHelpAnchor:\" data-anchor=\"" + helpAnchor + "\">?</button></nav>";
    // The language code is a key too: a catalog translates "en" to its own code. The body's
    // data-page is what the style rules for the Reports page select on.
    return "<!DOCTYPE html>\n<html lang=\"" + localized("en") + "\"><head><meta charset=\"utf-8\"><title>" +
           localized(title) + "</title>" + style + "</head>\n<body data-page=\"" + page + "\">\n" + nav + "\n" +
           localizedMarkup(body) + "\n</body></html>\n";
}

}  // namespace qv::app
