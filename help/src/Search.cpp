// Search: search URLs that stand for a search in the history, matching that ignores case and
// diacritical marks over the folded page texts, and the Help menu's search.
#include <QVHelp/QVHelpManager.h>

#include <qv/core/CheckedFormat.h>
#include <qv/core/Path.h>
#include <qv/foundation/TextFolding.h>
#include <qv/fs/PrefetchingFileSystem.h>

#include <algorithm>
#include <thread>

#include "ByteSearch.h"
#include "EntryFields.h"
#include "PageText.h"
#include "SearchIndex.h"

namespace qv::help {

using qv::foundation::URL;

namespace {

// part(begin, end, matches) over [0, count) split into consecutive ranges of at least
// perPart items, on one thread each where the cores allow; the matches in order.
template <class Part>
std::vector<QVHelpFileEntry> inOrderedParts(std::size_t count, std::size_t perPart, const Part& part) {
    const std::size_t parts = std::clamp<std::size_t>(count / std::max<std::size_t>(perPart, 1), 1, qv::fs::availableCores());
    std::vector<std::vector<QVHelpFileEntry>> found(parts);
    {
        std::vector<std::jthread> threads;
        for (std::size_t i = 1; i < parts; ++i)
            threads.emplace_back([&, i] { part(count * i / parts, count * (i + 1) / parts, found[i]); });
        part(0, count / parts, found[0]);
    }
    for (std::size_t i = 1; i < parts; ++i) found[0].insert(found[0].end(), found[i].begin(), found[i].end());
    return std::move(found[0]);
}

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

// The term is not searched here. It goes to showHelpURL as a search URL, and isSearchURL turns
// such a URL back into a term and a search. A sender that is no text field counts as an empty
// term.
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

// More than a test: for a search URL it also stores the term, tells the observers, fills the
// search field and shows the results. Use searchTermOfURL where only the answer is wanted.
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
    // one cannot reach past it), so the matches are exactly those of the scan; many candidates
    // are shared out among the cores, each taking a run of them.
    const std::string_view texts(myFoldedTexts);
    const auto& pages = *candidates;
    return inOrderedParts(pages.size(), 512, [&](std::size_t first, std::size_t last, std::vector<QVHelpFileEntry>& matches) {
        for (std::size_t i = first; i < last; ++i) {
            const auto page = pages[i];
            const std::size_t begin = myFoldedStarts[page].first;
            const std::size_t end = page + 1 < myFoldedStarts.size() ? myFoldedStarts[page + 1].first : texts.size();
            const auto text = texts.substr(begin, end - begin);
            if (findBytes(text, folded, 0) < text.size()) matches.push_back(myFoldedStarts[page].second);
        }
    });
}

std::vector<QVHelpFileEntry> QVHelpManager::scanMatches(const std::string& term) const {
    if (term.empty()) return {};
    const std::string folded = qv::foundation::foldedForSearch(term);
    if (folded.empty()) return {};
    return scanFolded(folded);
}

std::vector<QVHelpFileEntry> QVHelpManager::scanFolded(const std::string& folded) const {
    // One pass over the pages' folded texts; after a hit the scan goes on at the next page, so
    // each page is listed once, in the table's order. Runs of pages are scanned on the cores
    // at once, unless the term holds a NUL (then a match may run on into the next page).
    const std::size_t count = myFoldedStarts.size();
    const std::size_t perPart = folded.find('\0') == std::string::npos ? 1024 : count + 1;
    return inOrderedParts(count, perPart, [&](std::size_t first, std::size_t last, std::vector<QVHelpFileEntry>& matches) {
        if (first >= last) return;
        const std::size_t size = last < count ? myFoldedStarts[last].first : myFoldedTexts.size();
        const auto texts = perPart > count ? myFoldedTexts : myFoldedTexts.substr(0, size);
        std::size_t position = myFoldedStarts[first].first;
        while (position < size) {
            const auto offset = findBytes(texts, folded, position);
            if (offset >= size) break;
            auto page = std::upper_bound(myFoldedStarts.begin(), myFoldedStarts.end(), offset,
                                         [](std::size_t value, const auto& start) { return value < start.first; });
            matches.push_back(std::prev(page)->second);
            position = page == myFoldedStarts.end() ? size : page->first;
        }
    });
}

// The handler is called before this returns, and the number passed in doesn't limit the matches.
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
    // The window and web view must exist before showHelpURL can show anything in them.
    setup();
    if (!item) return;
    const auto parsed = URL::URLWithString(entryText(*item, "url"));
    if (!parsed) return;
    if (myWindow) myWindow->makeKeyAndOrderFront();
    showHelpURL(*parsed);
}

}  // namespace qv::help
