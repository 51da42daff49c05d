#pragma once

// What the two parse paths of the XML model share: the parser options for documents from other
// people and the classification of what the parser built.

#include <libxml/parser.h>

#include "qv/core/Error.h"
#include "qv/xml/XMLPointer.h"

namespace qv::preview {

// Recover mode builds what it can from a damaged document. Reports come from other people, so
// the parser neither substitutes entities nor loads a DTD (those are the libxml2 defaults as
// long as NOENT and DTDLOAD stay off), never touches the network, and keeps its diagnostics
// off standard error.
inline constexpr int kParseOptions = XML_PARSE_RECOVER | XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING;

using DocumentHandle = qv::xml::XMLUniquePtr<xmlDoc>;

// The document when it parsed cleanly: well formed, DTD-valid and namespace-valid, tested in
// that order from its property flags; otherwise the error that names the first failure. No
// document at all is "Failed to parse XML document".
core::Result<DocumentHandle> classified(DocumentHandle document);

}  // namespace qv::preview
