#pragma once

#include <array>
#include <utility>

#include "ReportNamespaces.h"

namespace qv::preview {

// The prefixes every XPath query may use, registered in this order.
inline constexpr std::array<std::pair<const char*, const char*>, 5> kXPathNamespaces = {{
    {"dc", "http://purl.org/dc/elements/1.1/"},
    {"rdf", "http://www.w3.org/1999/02/22-rdf-syntax-ns#"},
    {"gd", report_vocabulary::kGdNamespace},
    {"clearspace", report_vocabulary::kClearspaceNamespace},
    {"atom", "http://www.w3.org/2005/Atom"},
}};

}  // namespace qv::preview
