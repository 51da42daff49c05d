#pragma once

// A JavaScript string literal of text, for scripts the application builds for its pages.

#include <string>

namespace qv::app {

std::string scriptLiteral(const std::string& text);

}  // namespace qv::app
