#include <libxml/xpathInternals.h>

#include "XPathNamespaces.h"
#include "xml/XMLNode.h"

namespace qv::preview {

namespace {

const xmlChar* utf8(const char* text) { return reinterpret_cast<const xmlChar*>(text); }

// A failing expression yields no results; it is not worth a line on standard error.
void ignoreXPathError(void* /*userData*/, xmlErrorPtr /*error*/) {}

}  // namespace

XPathContextPtr XMLNode::buildXPathContext() const {
    // A query starts at a node of a document; a value node (a string or number result) or a
    // namespace record has no place to start from.
    if (!myStorage || myNode == nullptr) return nullptr;
    XPathContextPtr context(xmlXPathNewContext(myStorage->document()));
    if (!context) return nullptr;
    for (const auto& [prefix, uri] : kXPathNamespaces) {
        xmlXPathRegisterNs(context.get(), utf8(prefix), utf8(uri));
    }
    context->node = myNode;
    context->error = ignoreXPathError;
    return context;
}

void XMLNode::iterateOverNodesAtXPath(std::string_view expression,
                                      const std::function<void(const XMLNodePtr&)>& callback) const {
    const XPathContextPtr context = buildXPathContext();
    if (!context) return;
    const std::string text(expression);  // libxml2 wants zero-terminated UTF-8
    const qv::xml::XMLUniquePtr<xmlXPathObject> result(
        xmlXPathEvalExpression(utf8(text.c_str()), context.get()));
    if (!result) return;
    switch (result->type) {
        case XPATH_NODESET:
            if (result->nodesetval != nullptr) {
                for (int i = 0; i < result->nodesetval->nodeNr; ++i) {
                    callback(initWithNode(result->nodesetval->nodeTab[i], myStorage));
                }
            }
            break;
        case XPATH_BOOLEAN:
            callback(initWithNumber(Number(result->boolval != 0)));
            break;
        case XPATH_NUMBER:
            // Numbers come back in single precision, as callers of this model have always seen them.
            callback(initWithNumber(Number(static_cast<double>(static_cast<float>(result->floatval)))));
            break;
        case XPATH_STRING:
            if (result->stringval != nullptr) {
                callback(initWithString(reinterpret_cast<const char*>(result->stringval)));
            }
            break;
        default:
            break;
    }
}

std::optional<XMLNodes> XMLNode::nodesForXPath(std::string_view expression) const {
    if (!buildXPathContext()) return std::nullopt;
    XMLNodes nodes;
    iterateOverNodesAtXPath(expression, [&nodes](const XMLNodePtr& node) { nodes.push_back(node); });
    return nodes;
}

XMLNodePtr XMLNode::nodeAtXPath(std::string_view expression) const {
    XMLNodePtr first;
    iterateOverNodesAtXPath(expression, [&first](const XMLNodePtr& node) {
        if (!first) first = node;
    });
    return first;
}

}  // namespace qv::preview
