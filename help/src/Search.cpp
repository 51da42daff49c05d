// Search: search URLs that stand for a search in the history, matching that ignores case and
// diacritical marks over the folded page texts, and the Help menu's search.
#include <QVHelp/QVHelpManager.h>

#include <qv/core/CheckedFormat.h>
#include <qv/core/Path.h>
#include <qv/foundation/TextFolding.h>

#include <algorithm>

#include "ByteSearch.h"
#include "EntryFields.h"
#include "PageText.h"
#include "SearchIndex.h"

namespace qv::help {

using qv::foundation::URL;

namespace {

// A term stays one path component of its search URL whatever it holds: "/" and "%" are
// written as %2F and %25 in the component, so no term can name a folder or a file.
std::string componentOfTerm(std::string_view term) {
    std::string component;
    component.reserve(term.size());
    for (const char c : term) {
        if (c == '/') {
            component += "%2F";
        } else if (c == '%') {
            component += "%25";
        } else {
            component.push_back(c);
        }
    }
    return component;
}

std::string termOfComponent(std::string_view component) {
    std::string term;
    term.reserve(component.size());
    for (std::size_t i = 0; i < component.size(); ++i) {
        const auto rest = component.substr(i, 3);
        if (rest == "%2F" || rest == "%2f") {
            term.push_back('/');
            i += 2;
        } else if (rest == "%25") {
            term.push_back('%');
            i += 2;
        } else {
            term.push_back(component[i]);
        }
    }
    return term;
}

}  // namespace

void QVHelpManager::performSearch(qv::ui::Control& sender) {
    const auto* field = dynamic_cast<qv::ui::TextField*>(&sender);
    myCurrentSearch = field ? field->stringValue() : std::string();
    didChangeValueForKey("currentSearch");
    if (const auto url = searchURL(myCurrentSearch)) showHelpURL(*url);
}

std::optional<URL> QVHelpManager::searchURL(const std::string& term) const {
    if (!myBasePath) return std::nullopt;
    return URL::fileURLWithPath(
        qv::core::appendingPathComponent(*myBasePath, qv::core::formatChecked("search-%@", qv::core::Value(componentOfTerm(term)))));
}

std::optional<std::string> QVHelpManager::searchTermOfURL(const URL& url) const {
    if (!myBasePath) return std::nullopt;
    if (!url.path().starts_with(*myBasePath)) return std::nullopt;
    const auto component = url.lastPathComponent();
    if (!component.starts_with("search-")) return std::nullopt;
    return termOfComponent(std::string_view(component).substr(7));
}

bool QVHelpManager::isSearchURL(const URL& url) {
    const auto term = searchTermOfURL(url);
    if (!term) return false;
    myCurrentSearch = *term;
    didChangeValueForKey("currentSearch");
    if (mySearchField) mySearchField->setStringValue(myCurrentSearch);
    search(myCurrentSearch);
    return true;
}

void QVHelpManager::search(const std::string& term) { showMatches(findMatches(term)); }

std::vector<QVHelpFileEntry> QVHelpManager::findMatches(const std::string& term) const {
    if (term.empty()) return {};
    const std::string folded = qv::foundation::foldedForSearch(term);
    if (folded.empty()) return {};
    const auto candidates = mySignatures ? mySignatures->candidates(folded) : std::nullopt;
    if (!candidates) return scanFolded(folded);
    // Each candidate page is verified against its own text (its NUL included: a term without
    // one cannot reach past it), so the matches are exactly those of the scan.
    std::vector<QVHelpFileEntry> matches;
    const std::string_view texts(myFoldedTexts);
    for (const auto page : *candidates) {
        const std::size_t begin = myFoldedStarts[page].first;
        const std::size_t end = page + 1 < myFoldedStarts.size() ? myFoldedStarts[page + 1].first : texts.size();
        const auto text = texts.substr(begin, end - begin);
        if (findBytes(text, folded, 0) < text.size()) matches.push_back(myFoldedStarts[page].second);
    }
    return matches;
}

std::vector<QVHelpFileEntry> QVHelpManager::scanMatches(const std::string& term) const {
    if (term.empty()) return {};
    const std::string folded = qv::foundation::foldedForSearch(term);
    if (folded.empty()) return {};
    return scanFolded(folded);
}

std::vector<QVHelpFileEntry> QVHelpManager::scanFolded(const std::string& folded) const {
    std::vector<QVHelpFileEntry> matches;
    // One pass over all the pages' folded texts; after a hit the scan goes on at the next page,
    // so each page is listed once, in the table's order.
    const std::size_t size = myFoldedTexts.size();
    std::size_t position = 0;
    while (position < size) {
        const auto offset = findBytes(myFoldedTexts, folded, position);
        if (offset >= size) break;
        auto page = std::upper_bound(myFoldedStarts.begin(), myFoldedStarts.end(), offset,
                                     [](std::size_t value, const auto& start) { return value < start.first; });
        matches.push_back(std::prev(page)->second);
        position = page == myFoldedStarts.end() ? size : page->first;
    }
    return matches;
}

void QVHelpManager::searchForItemsWithSearchString(
    const std::string& searchString, std::int64_t,
    const std::function<void(const std::vector<QVHelpFileEntry>&)>& handler) {
    auto matches = findMatches(searchString);
    if (handler) handler(matches);
}

std::vector<std::string> QVHelpManager::localizedTitlesForItem(const QVHelpFileEntry& item) const {
    // The index's titles may carry markup and character references for the results page; the
    // Help menu shows text, so they are read as HTML once.
    if (!item) return {std::string()};
    const auto& title = entryText(*item, "title");
    return {visibleTextOfHTML(title).value_or(title)};
}

void QVHelpManager::performActionForItem(const QVHelpFileEntry& item) {
    setup();
    if (!item) return;
    const auto parsed = URL::URLWithString(entryText(*item, "url"));
    if (!parsed) return;
    if (myWindow) myWindow->makeKeyAndOrderFront();
    showHelpURL(*parsed);
}

}  // namespace qv::help
