#pragma once

#include <libxml/tree.h>

namespace qv::preview {

class XMLDocument;

// Edits through any node of a document must drop its owner's cached serialisation, but a node
// knows only the libxml2 document: these map every owned document to the object that owns it.
// Safe from any thread.
void addDocumentOwner(xmlDocPtr document, XMLDocument* owner);
// Forgets document unless another object has taken it over since.
void removeDocumentOwner(xmlDocPtr document, const XMLDocument* owner);
XMLDocument* documentOwner(xmlDocPtr document);

}  // namespace qv::preview
