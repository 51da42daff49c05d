// Handing a search to the web: the desktop's search services are the engines' query pages,
// opened in the default browser, tried in order until one opens.
#include <QVHelp/QVHelpManager.h>

#include <qv/core/Bundle.h>
#include <qv/core/CheckedFormat.h>

#include "HelpStrings.h"
#include <qv/foundation/URL.h>

namespace qv::help {
namespace {

struct SearchService {
    std::string_view title;
    std::string_view queryURL;  // the escaped query follows
};

// The services by their menu titles, as the desktop would list them.
constexpr SearchService searchServices[] = {
    {"Search With Google", "https://www.google.com/search?q="},
    {"Search With DuckDuckGo", "https://duckduckgo.com/?q="},
    {"Search With Bing", "https://www.bing.com/search?q="},
    {"Search With Yahoo", "https://search.yahoo.com/search?p="},
};

const SearchService* serviceTitled(std::string_view title) {
    for (const auto& service : searchServices)
        if (service.title == title) return &service;
    return nullptr;
}

}  // namespace

void QVHelpManager::performWebSearch() {
    const auto app = qv::core::Bundle::mainBundle();
    const qv::core::Value* name = app ? app->objectForInfoDictionaryKey("CFBundleName") : nullptr;
    const std::string query = qv::core::formatChecked("\"%@\" %@ linux", qv::core::Value(myCurrentSearch), name);
    for (const auto engine : {"Google", "DuckDuckGo", "Bing", "Yahoo"}) {
        if (performSearch(engine, query)) return;
    }
}

bool QVHelpManager::performSearch(std::string_view engine, const std::string& query) {
    const auto perform = [&](const std::string& title) {
        const auto* service = serviceTitled(title);
        if (!service || !myDesktop) return false;
        const auto url = qv::foundation::URL::URLWithString(std::string(service->queryURL) +
                                                            qv::foundation::URL::percentEncoded(query));
        return url && myDesktop->openURL(*url);
    };
    if (perform(qv::core::formatChecked("%@ %@", qv::core::Value(helpLocalizedString("Search With")),
                                        qv::core::Value(engine))))
        return true;
    return perform(qv::core::formatChecked("%@ %@", qv::core::Value("Search With"), qv::core::Value(engine)));
}

}  // namespace qv::help
