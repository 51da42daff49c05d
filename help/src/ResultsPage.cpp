// The results page: the book's template with its four placeholders replaced by the header, the
// result list, the "Show all" paragraph and the web-search paragraph.
#include <QVHelp/QVHelpManager.h>

#include <qv/core/CheckedFormat.h>
#include <qv/core/Path.h>

#include "BookFiles.h"
#include "EntryFields.h"
#include "HelpStrings.h"

namespace qv::help {
namespace {

using qv::core::formatChecked;

using qv::core::Value;

Value textOf(const QVHelpFileEntry& entry, std::string_view key) { return Value(entryText(*entry, key)); }

// The search resumes after the inserted text, so a replacement that holds the placeholder is not
// expanded again: with "ab" replaced by "abab" in "xab", the hit is at 1 and the search goes on at
// 5. The placeholder must not be empty, since it would then match at every position and the loop
// would not end.
void replaceAll(std::string& page, std::string_view placeholder, std::string_view replacement) {
    std::size_t position = 0;
    while ((position = page.find(placeholder, position)) != std::string::npos) {
        page.replace(position, placeholder.size(), replacement);
        position += replacement.size();
    }
}

}  // namespace

// Leaves the template unset when the folder, the name or the file is missing, so resultsPage tries
// again at the next search; once read, the text is kept.
void QVHelpManager::loadSearchResultsTemplate() {
    const auto name = helpBundleDictionaryValue("QVHelpSearchResults");
    if (!myLanguageFolder || !name || !name->string()) return;
    if (auto text = myLanguageFolder->read(*name->string())) mySearchResultsTemplate = std::move(*text);
}

std::string QVHelpManager::loadSearchResultsIconPath() const {
    const auto icon = helpBundleDictionaryValue("HPDBookIconPath");
    // Relative to the template's folder, which showMatches gives as the base URL.
    return qv::core::appendingPathComponent("../..", icon && icon->string() ? *icon->string() : std::string());
}

std::optional<std::string> QVHelpManager::resultsPage(const std::vector<QVHelpFileEntry>& matches) {
    if (!mySearchResultsTemplate) loadSearchResultsTemplate();
    if (!mySearchResultsTemplate) return std::nullopt;
    const std::string icon = loadSearchResultsIconPath();
    std::string list = "<ul class=\"searchresults\">\n";
    for (std::size_t k = 0; k < matches.size(); ++k) {
        const auto& entry = matches[k];
        // The first six entries are plain and the rest are marked "more". The limit goes with n >=
        // 7 below: seven matches give one marked entry and the "Show all" paragraph, six give
        // neither.
        list += formatChecked("<li%@>\n", Value(k < 6 ? "" : " class=\"more\""));
        list += formatChecked("<a href=\"%@\">", textOf(entry, "url"));
        list += formatChecked("<img src=\"%@\" alt=\"Icon\" class=\"applogo\">", Value(icon));
        list += "<div><p>";
        list += formatChecked("<strong>%@</strong>", textOf(entry, "title"));
        list += "</p><p>";
        list += formatChecked("%@", textOf(entry, "description"));
        list += "</p></div>";
        list += "</a>";
        list += "</li>";
    }
    list += "</ul>";

    const auto n = static_cast<unsigned long>(matches.size());
    // 0 gives "no results", 1 gives "1 result" and 5 gives "5 results", with the words passed
    // through helpLocalizedString.
    const std::string count = n == 0 ? helpLocalizedString("no results")
                                     : formatChecked("%@ %@", Value(formatChecked("%lu", n)),
                                                     Value(helpLocalizedString(n == 1 ? "result" : "results")));
    const auto title = helpBundleDictionaryValue("HPDBookTitle");
    const std::string header = formatChecked("<div class=\"searchresultsheader\">%@</div>",
                                             Value(formatChecked("<h2>%@<span class=\"resultcount\">(%@)</span></h2>",
                                                                 title ? *title : Value(std::string()), Value(count))));
    // Without a search field both icon texts stay empty, and the paragraphs keep an empty span.
    const bool wholeString = mySearchField != nullptr;
    const std::string showAllIcon = wholeString ? helpLocalizedString("showallicon") : std::string();
    const std::string searchWebIcon = wholeString ? helpLocalizedString("searchwebicon") : std::string();
    const std::string showAll =
        n >= 7 ? formatChecked("<p id=\"%@\" onclick=\"%@\">%@<span>%@</span></p>%@", Value("showalllink"),
                               Value("showall()"), Value(helpLocalizedString("Show all")), Value(showAllIcon),
                               Value("<hr class=\"searchresults\">"))
               : std::string();
    // Offered whatever the number of matches, zero included. The last slot is empty because the
    // format is the one used for "Show all", which ends in a rule.
    const std::string searchWeb = formatChecked(
        "<p id=\"%@\" onclick=\"%@\">%@<span>%@</span></p>%@", Value("searchweblink"), Value("searchweb()"),
        Value(helpLocalizedString("Search the web for more results")), Value(searchWebIcon), Value(""));

    // A copy, so that the kept template still has its placeholders for the next search.
    std::string page = *mySearchResultsTemplate;
    replaceAll(page, "<searchresultsheader></searchresultsheader>", header);
    replaceAll(page, "<searchresults></searchresults>", list);
    replaceAll(page, "<showall></showall>", showAll);
    replaceAll(page, "<searchweb></searchweb>", searchWeb);
    return page;
}

void QVHelpManager::showMatches(const std::vector<QVHelpFileEntry>& matches) {
    const auto page = resultsPage(matches);
    if (!page || !myWebView || !myBasePath) return;
    const auto name = helpBundleDictionaryValue("QVHelpSearchResults");
    const auto templatePath =
        qv::core::appendingPathComponent(*myBasePath, name && name->string() ? *name->string() : std::string());
    // The page is loaded from a string, so relative paths in it, the icon's among them, need the
    // template's folder to resolve against.
    const auto baseURL = qv::foundation::URL::fileURLWithPath(templatePath).URLByDeletingLastPathComponent();
    myWebView->loadHTML(*page, baseURL);
}

}  // namespace qv::help
