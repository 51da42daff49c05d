#pragma once

// What a page may ask of the window around it: to show another of the application's pages, or
// the help book at an anchor (the page's context help).

#include <functional>
#include <string>

namespace qv::app {

struct PageRouter {
    std::function<void(const std::string& page)> showPage;
    std::function<void(const std::string& anchor)> showHelpAnchor;
};

}  // namespace qv::app
