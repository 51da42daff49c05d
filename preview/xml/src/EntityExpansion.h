#pragma once

// How far a parsed document grows once its entity references are expanded. The parser keeps
// references to internal entities as nodes, and whoever reads the text later (the XPath string
// value, a transformation) expands every one of them anew: one large entity referenced many
// times turns a small document into gigabytes.

#include <cstddef>

#include <libxml/tree.h>

namespace qv::preview {

// The bytes of text that the entity references of document (in content and in attribute values)
// expand to, counted up to a little past limit and no further.
std::size_t entityExpansion(xmlDocPtr document, std::size_t limit);

}  // namespace qv::preview
