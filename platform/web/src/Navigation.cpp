#include "qv/web/Navigation.h"

#include <utility>

namespace qv::web {

PolicyDecisionListener::PolicyDecisionListener(std::function<void(NavigationPolicy)> decide)
    : myDecide(std::move(decide)) {}

// An engine waiting on a question nobody answers would hang the navigation: answer "use".
PolicyDecisionListener::~PolicyDecisionListener() { use(); }

void PolicyDecisionListener::use() {
    if (auto decide = std::exchange(myDecide, nullptr)) decide(NavigationPolicy::Allow);
}

void PolicyDecisionListener::ignore() {
    if (auto decide = std::exchange(myDecide, nullptr)) decide(NavigationPolicy::Cancel);
}

}  // namespace qv::web
