#pragma once

// The frame every page of the application shares: the page switcher, the context-help button
// (which asks for the page's help anchor) and a little layout on top of the kit's style sheet.
// body is the page's own markup, written by the application: nothing from outside goes in here.
// Its {{texts}}, the page's title and the frame's own texts are looked up in the main string table.

#include <string>

namespace qv::app {

std::string pageTemplate(const std::string& title, const std::string& page, const std::string& helpAnchor,
                         const std::string& body);

}  // namespace qv::app
