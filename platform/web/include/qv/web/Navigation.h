#pragma once

// What engines tell their delegates about navigations and frames, and how a delegate answers a
// navigation policy question (allow or cancel; the legacy form's "use" and "ignore").

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "qv/web/Export.h"
#include "qv/web/URLRequest.h"

namespace qv::web {

enum class NavigationPolicy { Cancel, Allow };

enum class NavigationType { LinkActivated, FormSubmitted, BackForward, Reload, FormResubmitted, Other };

// A navigation the engine is about to make. targetsNewWindow: the page asked for a new window
// (a link with a target, window.open); the engine opens none, it only asks.
struct NavigationAction {
    URLRequest request;
    NavigationType navigationType = NavigationType::Other;
    bool targetsNewWindow = false;
    bool isMainFrame = true;
};

// One navigation of the modern kind, from its provisional start to its end.
struct Navigation {
    std::uint64_t identifier = 0;
    std::string url;  // the URL text the engine reports, "" when it has none
};

// A frame of the legacy kind: the main frame or a subframe, with the URL of its request.
struct WebFrame {
    std::string url;
    bool isMainFrame = true;
};

// The legacy kind's data source: the page (main frame) load a resource belongs to.
struct WebDataSource {
    std::string url;  // the URL text of the page's request
};

// Answers one legacy policy question; the first answer counts, later ones are ignored. A
// listener dropped without an answer answers "use".
class QV_WEB_EXPORT PolicyDecisionListener {
public:
    explicit PolicyDecisionListener(std::function<void(NavigationPolicy)> decide);
    ~PolicyDecisionListener();
    PolicyDecisionListener(const PolicyDecisionListener&) = delete;
    PolicyDecisionListener& operator=(const PolicyDecisionListener&) = delete;

    void use();
    void ignore();

private:
    std::function<void(NavigationPolicy)> myDecide;
};

}  // namespace qv::web
