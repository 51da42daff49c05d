/*
 * Mirrors libxml2 nodes as objects that hold their own copies of names, text and attributes, and
 * reads their text as numbers or booleans. initializeWithNode ties an object to a tree node and to
 * the storage that keeps the tree alive. buildNode then copies the node's own details, while an
 * element's children wait for the first call of children(). Objects made from a string, number or
 * name are not tied to a tree. The value getters prefer a stored number and otherwise parse
 * stringValue.
 */
#include "xml/XMLNode.h"

#include "StringConversions.h"

namespace qv::preview {

namespace {

// Keeps absent and empty apart: null gives nullopt, while a zero-length text gives an empty
// string.
std::optional<std::string> copyText(const xmlChar* text) {
    if (text == nullptr) return std::nullopt;
    return std::string(reinterpret_cast<const char*>(text));
}

}  // namespace

XMLNodePtr XMLNode::initWithString(std::string text) {
    XMLNodePtr node(new XMLNode);
    node->myText = std::move(text);
    return node;
}

XMLNodePtr XMLNode::initWithNumber(Number number) {
    XMLNodePtr node(new XMLNode);
    node->myNumber = number;
    return node;
}

XMLNodePtr XMLNode::initWithName(std::string name) {
    XMLNodePtr node(new XMLNode);
    node->myName = std::move(name);
    return node;
}

XMLNodePtr XMLNode::initWithUTF8Name(const char* name) {
    XMLNodePtr node(new XMLNode);
    // A std::string must not be built from null, so a null name leaves myName unset.
    if (name != nullptr) node->myName = std::string(name);
    return node;
}

XMLNodePtr XMLNode::initWithNode(xmlNodePtr node, XMLDocumentStoragePtr document) {
    XMLNodePtr result(new XMLNode);
    result->initializeWithNode(node, std::move(document));
    return result;
}

// The storage has to be set before buildNode runs: an attribute mirrors its value nodes at once,
// and they take their share from myStorage.
void XMLNode::initializeWithNode(xmlNodePtr node, XMLDocumentStoragePtr storage) {
    myNode = node;
    myStorage = std::move(storage);
    buildNode(node, nullptr);
}

void XMLNode::documentChanged() const {
    if (myStorage) myStorage->documentChanged();
}

void XMLNode::buildNode(xmlNodePtr node, const XMLNode* /*parentNode*/) {
    // setXmlDocument can point an existing object at another tree, so whatever was mirrored from
    // the old one is dropped first.
    myName.reset();
    myText.reset();
    myAttributes.clear();
    myChildren.clear();
    myChildrenBuilt = false;
    if (node == nullptr) {
        myChildrenBuilt = true;
        return;
    }
    if (node->type == XML_NAMESPACE_DECL) {
        // XPath's namespace nodes are namespace records in disguise, with no tree below them, and
        // libxml2 frees them with the XPath result: keep what they say, never the pointer.
        const auto* ns = reinterpret_cast<const xmlNs*>(node);
        myName = copyText(ns->prefix);
        myText = copyText(ns->href);
        myNode = nullptr;
        myChildrenBuilt = true;
        return;
    }
    // The namespace case must be dealt with before this read, because an xmlNs record is laid out
    // differently from an xmlNode.
    myName = copyText(node->name);
    // Only text and CDATA nodes get text of their own here; an element's text is gathered from its
    // children by stringValue. xmlNodeGetContent returns a new buffer, which must be freed after
    // the copy.
    if ((node->type == XML_TEXT_NODE || node->type == XML_CDATA_SECTION_NODE) && node->content != nullptr) {
        xmlChar* content = xmlNodeGetContent(node);
        myText = copyText(content);
        xmlFree(content);
    }
    buildAttributeNodes(node);
    // Element children are mirrored on first use. An attribute's few value nodes are read now:
    // importing an attribute of the same name replaces (and frees) this one. Nothing else has
    // children to mirror (an entity reference's children lead into the DTD's declarations), so
    // the libxml2 node is never read again.
    switch (node->type) {
        case XML_ELEMENT_NODE:
        case XML_DOCUMENT_NODE:
        case XML_HTML_DOCUMENT_NODE:
        case XML_DOCUMENT_FRAG_NODE:
            break;
        case XML_ATTRIBUTE_NODE:
            buildChildNodes(node);
            break;
        default:
            myChildrenBuilt = true;
            break;
    }
}

void XMLNode::buildAttributeNodes(xmlNodePtr node) {
    if (node->type != XML_ELEMENT_NODE) return;  // only elements carry attributes
    for (xmlAttrPtr attribute = node->properties; attribute != nullptr; attribute = attribute->next) {
        // These objects hold copies and no tree pointer, so they outlive the attribute they
        // describe. An attribute without a leading text node gets a name but no text.
        XMLNodePtr attributeNode = initWithUTF8Name(reinterpret_cast<const char*>(attribute->name));
        const xmlNode* value = attribute->children;
        if (value != nullptr && value->type == XML_TEXT_NODE && value->content != nullptr) {
            attributeNode->myText = copyText(value->content);
        }
        myAttributes.push_back(std::move(attributeNode));
    }
}

// Mirrors one level only: an element child leaves its own children for its first children() call,
// so a deep tree causes no deep recursion here. It is const because children() fills the list on
// demand.
void XMLNode::buildChildNodes(xmlNodePtr node) const {
    myChildrenBuilt = true;
    if (node == nullptr) return;
    for (xmlNodePtr child = node->children; child != nullptr; child = child->next) {
        myChildren.push_back(initWithNode(child, myStorage));
    }
}

const XMLNodes& XMLNode::children() const {
    if (!myChildrenBuilt) buildChildNodes(myNode);
    return myChildren;
}

// Joins the node's own text with that of its direct children, then trims the ends. An element
// holding the text " x ", a child element with the text "y", and the text " z " gives "x  z": the
// "y" lies one level further down, and the inner spaces stay.
std::string XMLNode::stringValue() const {
    std::string value = myText.value_or(std::string());
    for (const XMLNodePtr& child : children()) {
        if (child->myText) value += *child->myText;
    }
    return std::string(conversions::trimWhiteSpaceAndNewlines(value));
}

// Text is read up to the end of its leading number, so "12px" gives 12 and "px" gives 0. The other
// getters likewise use the stored number first.
double XMLNode::doubleValue() const {
    return myNumber ? myNumber->doubleValue() : conversions::leadingDouble(stringValue());
}

float XMLNode::floatValue() const {
    return myNumber ? myNumber->floatValue() : static_cast<float>(conversions::leadingDouble(stringValue()));
}

std::int32_t XMLNode::intValue() const {
    return myNumber ? myNumber->intValue() : conversions::leadingInt32(stringValue());
}

// Both 64-bit getters share one conversion, so they cannot drift apart.
std::int64_t XMLNode::integerValue() const { return longLongValue(); }

std::int64_t XMLNode::longLongValue() const {
    return myNumber ? myNumber->longLongValue() : conversions::leadingInt64(stringValue());
}

bool XMLNode::boolValue() const { return myNumber ? myNumber->boolValue() : conversions::leadingBool(stringValue()); }

// Uses the decimal formatter instead of the leading-number rules, so text it cannot read comes
// back as nullopt, not as the 0 that doubleValue gives for text without a number.
std::optional<Number> XMLNode::numberValue() const {
    if (myNumber) return myNumber;
    const std::optional<double> parsed = decimalFormatter().numberFromString(stringValue());
    if (!parsed) return std::nullopt;
    return Number(*parsed);
}

const DecimalFormatter& XMLNode::decimalFormatter() {
    static const DecimalFormatter formatter;  // stateless; made once, thread-safe
    return formatter;
}

// Does nothing unless this is an element. The views need not end in a zero byte, which libxml2
// expects, hence the string copies. xmlNewChild interprets entity references in the content, so a
// literal ampersand in value must arrive escaped. With a null namespace the child takes that of
// its parent.
void XMLNode::addNode(std::string_view name, std::optional<std::string_view> value) {
    if (!isElement()) return;
    const std::string nameText(name);
    const std::optional<std::string> valueText = value ? std::optional<std::string>(std::string(*value)) : std::nullopt;
    if (xmlNewChild(myNode, nullptr, reinterpret_cast<const xmlChar*>(nameText.c_str()),
                    valueText ? reinterpret_cast<const xmlChar*>(valueText->c_str()) : nullptr) != nullptr) {
        // Reported only after the child was really added, so a failed call leaves the document
        // counted as unchanged.
        documentChanged();
    }
}

}  // namespace qv::preview
