#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <libxml/tree.h>
#include <libxml/xpath.h>

#include "qv/core/Bytes.h"
#include "qv/xml/XMLPointer.h"
#include "xml/DecimalFormatter.h"
#include "xml/Number.h"

namespace qv::preview {

class XMLNode;
using XMLNodePtr = std::shared_ptr<XMLNode>;
using XMLNodes = std::vector<XMLNodePtr>;
using SharedBytes = std::shared_ptr<const core::Data>;

// A libxml2 document and its cached serialisation. The XMLDocument and every node mirrored from
// it hold it, so the document lives exactly as long as the last of them; an edit through any of
// them drops the cache. Not thread-safe: a document and its nodes stay on one thread.
class XMLDocumentStorage {
public:
    // Takes ownership of document (not null).
    explicit XMLDocumentStorage(xmlDocPtr document) : myDocument(document) {}
    ~XMLDocumentStorage();
    XMLDocumentStorage(const XMLDocumentStorage&) = delete;
    XMLDocumentStorage& operator=(const XMLDocumentStorage&) = delete;

    xmlDocPtr document() const { return myDocument; }

    const SharedBytes& cachedData() const { return myData; }
    void setCachedData(SharedBytes data) { myData = std::move(data); }
    void documentChanged() { myData.reset(); }

    // Keeps a node that an edit unlinked from the tree until the document goes, so that nodes
    // mirrored from it never point into freed memory.
    void retire(xmlNodePtr node) { myRetiredNodes.push_back(node); }

private:
    xmlDocPtr myDocument;
    SharedBytes myData;
    std::vector<xmlNodePtr> myRetiredNodes;
};
using XMLDocumentStoragePtr = std::shared_ptr<XMLDocumentStorage>;

using XPathContextPtr = qv::xml::XMLUniquePtr<xmlXPathContext>;

// A read-friendly mirror of one libxml2 node: its name, its text, its attributes and its
// children, plus XPath queries that start at it. A node made from a document shares that
// document's storage, so the libxml2 document stays alive while any node of it does, whether or
// not its XMLDocument is still there. Children are mirrored on first use, each exactly once.
class XMLNode {
public:
    virtual ~XMLNode() = default;
    XMLNode(const XMLNode&) = delete;
    XMLNode& operator=(const XMLNode&) = delete;

    static XMLNodePtr initWithString(std::string text);
    static XMLNodePtr initWithNumber(Number number);
    static XMLNodePtr initWithName(std::string name);
    static XMLNodePtr initWithUTF8Name(const char* name);
    // Wraps node (null gives an empty node) of the document document holds, and keeps that
    // document alive.
    static XMLNodePtr initWithNode(xmlNodePtr node, XMLDocumentStoragePtr document);

    const std::optional<std::string>& name() const { return myName; }
    const std::optional<std::string>& text() const { return myText; }
    const std::optional<Number>& number() const { return myNumber; }
    // One node per attribute, in document order (empty when there are none).
    const XMLNodes& attributes() const { return myAttributes; }
    // One node per child node, in document order (empty when there are none).
    const XMLNodes& children() const;

    // The libxml2 document and node, borrowed: valid while this node exists.
    xmlDocPtr document() const { return myStorage ? myStorage->document() : nullptr; }
    const XMLDocumentStoragePtr& storage() const { return myStorage; }
    xmlNodePtr node() const { return myNode; }

    // The node's own text followed by the text of its direct text children, trimmed of white
    // space and line breaks at both ends.
    std::string stringValue() const;
    // number when there is one, else stringValue read with the usual leading-number rules
    // (white space skipped, longest numeric prefix, 0 or false when there is none).
    double doubleValue() const;
    float floatValue() const;
    std::int32_t intValue() const;
    std::int64_t integerValue() const;
    std::int64_t longLongValue() const;
    bool boolValue() const;
    // number when there is one, else stringValue when the whole text is a decimal number.
    std::optional<Number> numberValue() const;

    static const DecimalFormatter& decimalFormatter();

    // XPath with the prefixes dc, rdf, gd, clearspace and atom registered, starting at this node.
    // None when no XPath context can be made; an expression that fails gives no results.
    std::optional<XMLNodes> nodesForXPath(std::string_view expression) const;
    // The first result, or null.
    XMLNodePtr nodeAtXPath(std::string_view expression) const;
    // Calls back once per node of a node set, or once for a boolean, number (narrowed to single
    // precision) or string result.
    void iterateOverNodesAtXPath(std::string_view expression,
                                 const std::function<void(const XMLNodePtr&)>& callback) const;
    // A new context on document() with the five prefixes, positioned at this node; null when
    // there is no document or no libxml2 node to start from (values and namespace records).
    XPathContextPtr buildXPathContext() const;

    // Appends a child element whose content is value read as XML content (entity and character
    // references resolved); no value gives an empty element. Only an element node takes one.
    // The document's cached data is dropped; children() is not rebuilt once it has been read.
    virtual void addNode(std::string_view name, std::optional<std::string_view> value);

protected:
    XMLNode() = default;

    // Whether this node may gain child nodes: only an element. Below a comment or a PI a child is
    // never written out, inside a DOCTYPE it corrupts the output, and beside the root element of a
    // document it makes a second one.
    bool isElement() const { return myNode != nullptr && myNode->type == XML_ELEMENT_NODE; }
    // Drops the document's cached serialisation after an edit.
    void documentChanged() const;

    // Fills name, text and attributes from node (and an attribute's value nodes); an element's
    // children follow on first use.
    void buildNode(xmlNodePtr node, const XMLNode* parentNode);
    void buildAttributeNodes(xmlNodePtr node);
    void buildChildNodes(xmlNodePtr node) const;
    // Points this object at node of the document storage holds and mirrors it.
    void initializeWithNode(xmlNodePtr node, XMLDocumentStoragePtr storage);

    std::optional<std::string> myName;
    std::optional<std::string> myText;
    std::optional<Number> myNumber;
    XMLNodes myAttributes;
    mutable XMLNodes myChildren;
    mutable bool myChildrenBuilt = false;
    XMLDocumentStoragePtr myStorage;
    xmlNodePtr myNode = nullptr;  // inside myStorage's document
};

}  // namespace qv::preview
