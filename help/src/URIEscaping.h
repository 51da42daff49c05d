#pragma once

// Text made safe for a URL's query: every byte but the unreserved characters percent-encoded,
// so nothing in it can end a parameter or start a new one.

#include <string>

namespace qv::help {

std::string uriEscaped(const std::string& text);

}  // namespace qv::help
