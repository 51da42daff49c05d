#pragma once

// The one table of libxml2 deleters, the counterpart of qv/glib/GPointer.h for code that links
// libxml2 itself (target qv_xml_support, which brings no GLib): the foundation's HTML text and
// the preview plug-in's XML model. No public header of our frameworks may include libxml2.
//
//     qv::xml::XMLUniquePtr<xmlDoc> document(xmlReadMemory(...));   xmlFreeDoc
//     qv::xml::XMLUniquePtr<htmlParserCtxt> context(htmlCreateMemoryParserCtxt(...));   xmlFreeParserCtxt
//     qv::xml::XMLUniquePtr<xmlXPathObject> result(xmlXPathEvalExpression(...));   xmlXPathFreeObject
//     qv::xml::XMLUniquePtr<xmlChar> value(xmlGetNoNsProp(...));   xmlFree
//
// The HTML parser's documents and contexts are the XML ones (htmlDoc is xmlDoc, htmlParserCtxt
// is xmlParserCtxt, and htmlFreeParserCtxt is xmlFreeParserCtxt), so one entry serves both.

#include <libxml/HTMLparser.h>
#include <libxml/parser.h>
#include <libxml/tree.h>
#include <libxml/xmlmemory.h>
#include <libxml/xpath.h>

#include <memory>

namespace qv::xml {

struct XMLDeleter {
    void operator()(xmlDoc* pointer) const { xmlFreeDoc(pointer); }
    void operator()(xmlParserCtxt* pointer) const { xmlFreeParserCtxt(pointer); }
    void operator()(xmlXPathContext* pointer) const { xmlXPathFreeContext(pointer); }
    void operator()(xmlXPathObject* pointer) const { xmlXPathFreeObject(pointer); }
    // Strings libxml2 hands over (xmlGetProp, xmlNodeGetContent and the like).
    void operator()(xmlChar* pointer) const { xmlFree(pointer); }
};

template <class T>
using XMLUniquePtr = std::unique_ptr<T, XMLDeleter>;

}  // namespace qv::xml
