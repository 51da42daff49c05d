#include "xml/XMLDocument.h"

#include <cerrno>
#include <climits>
#include <cstring>
#include <mutex>

#include <libxml/parser.h>

#include "DocumentOwners.h"
#include "MainBundleIdentifier.h"
#include "UTF8.h"
#include "compression/FileBytes.h"
#include "xml/EntityLoader.h"

namespace qv::preview {

namespace {

// Recover mode builds what it can from a damaged document. Reports come from other people, so
// the parser neither substitutes entities nor loads a DTD (those are the libxml2 defaults as
// long as NOENT and DTDLOAD stay off), never touches the network, and keeps its diagnostics
// off standard error.
constexpr int kParseOptions = XML_PARSE_RECOVER | XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING;

void fail(XMLError* error, const char* reason) {
    if (error == nullptr) return;
    *error = XMLError{mainBundleIdentifier(), -1, reason};
}

// xmlReadMemory takes an int length: anything longer must be refused, never cut short.
xmlDocPtr readMemory(ByteView data) {
    if (data.empty() || data.size() > XMLDocument::kMaximumDataSize) return nullptr;
    return xmlReadMemory(reinterpret_cast<const char*>(data.data()), static_cast<int>(data.size()), "", nullptr,
                         kParseOptions);
}

}  // namespace

void XMLNode::documentChanged(xmlDocPtr document) {
    if (XMLDocument* owner = documentOwner(document)) owner->myData.reset();
}

void XMLDocument::initializeLibrary() {
    static std::once_flag once;
    std::call_once(once, [] {
        xmlInitParser();  // includes the memory set-up
        installRefusingEntityLoader();
    });
}

xmlDocPtr XMLDocument::parseDocument(ByteView data, XMLError* error) {
    initializeLibrary();
    xmlDocPtr document = readMemory(data);
    if (document == nullptr) {
        fail(error, "Failed to parse XML document");
        return nullptr;
    }
    const char* problem = nullptr;
    if (!(document->properties & XML_DOC_WELLFORMED)) {
        problem = "XML document not well formed";
    } else if (!(document->properties & XML_DOC_DTDVALID)) {
        problem = "XML document DTD invalid";
    } else if (!(document->properties & XML_DOC_NSVALID)) {
        problem = "XML document namespace invalid";
    }
    if (problem != nullptr) {
        xmlFreeDoc(document);
        fail(error, problem);
        return nullptr;
    }
    return document;
}

XMLDocumentPtr XMLDocument::initWithData(Bytes data, XMLError* error) {
    initializeLibrary();
    XMLDocumentPtr result(new XMLDocument);
    auto bytes = std::make_shared<const Bytes>(std::move(data));
    if (xmlDocPtr document = parseDocument(*bytes, error)) {
        result->adoptDocument(document);
        result->myData = std::move(bytes);  // a parsed document serialises as its input
    }
    return result;
}

XMLDocumentPtr XMLDocument::initWithContentsOfURL(const std::string& path, XMLError* error) {
    initializeLibrary();
    std::optional<Bytes> bytes = readFileBytes(path);
    if (!bytes) {
        if (error != nullptr) {
            const int code = errno;
            *error = XMLError{mainBundleIdentifier(), code, "Failed to read " + path + ": " + std::strerror(code)};
        }
        return nullptr;
    }
    // Unlike initWithData, whatever recover mode could build is accepted.
    xmlDocPtr document = readMemory(*bytes);
    if (document == nullptr) return nullptr;
    XMLDocumentPtr result(new XMLDocument);
    result->adoptDocument(document);
    result->myData = std::make_shared<const Bytes>(std::move(*bytes));
    return result;
}

XMLDocumentPtr XMLDocument::initWithDocPtr(xmlDocPtr document) {
    initializeLibrary();
    XMLDocumentPtr result(new XMLDocument);
    if (document != nullptr) result->adoptDocument(document);
    return result;
}

XMLDocument::~XMLDocument() {
    freeDocument();
    myDocument = nullptr;
}

void XMLDocument::adoptDocument(xmlDocPtr document) {
    myXmlDocument = document;
    if (document != nullptr) addDocumentOwner(document, this);
    initializeWithNode(document != nullptr ? document->children : nullptr, document);
}

void XMLDocument::freeDocument() {
    if (myXmlDocument == nullptr) return;
    removeDocumentOwner(myXmlDocument, this);
    xmlFreeDoc(myXmlDocument);
    myXmlDocument = nullptr;
}

void XMLDocument::setXmlDocument(xmlDocPtr document) {
    if (document == myXmlDocument) return;
    freeDocument();
    myData.reset();
    adoptDocument(document);
}

SharedBytes XMLDocument::data() {
    if (myData) return myData;
    if (myXmlDocument == nullptr) return nullptr;
    xmlIndentTreeOutput = 1;
    xmlChar* text = nullptr;
    int size = 0;
    xmlDocDumpFormatMemoryEnc(myXmlDocument, &text, &size, "UTF-8", 1);
    if (text != nullptr && size > 0) myData = std::make_shared<const Bytes>(text, text + size);
    xmlFree(text);
    return myData;
}

std::optional<std::string> XMLDocument::XML() {
    const SharedBytes bytes = data();
    if (!bytes || !isValidUTF8(*bytes)) return std::nullopt;
    return std::string(bytes->begin(), bytes->end());
}

XMLNodePtr XMLDocument::import(const XMLNode& node) {
    xmlNodePtr source = node.node();
    if (myXmlDocument == nullptr || !isElement() || source == nullptr) return nullptr;
    switch (source->type) {
        case XML_ELEMENT_NODE:
        case XML_ATTRIBUTE_NODE:
        case XML_TEXT_NODE:
        case XML_CDATA_SECTION_NODE:
        case XML_ENTITY_REF_NODE:
        case XML_PI_NODE:
        case XML_COMMENT_NODE:
            break;
        default:  // documents, DTDs and namespace nodes cannot become a child
            return nullptr;
    }
    myData.reset();
    xmlNodePtr copy = xmlDocCopyNode(source, myXmlDocument, 1);
    if (copy == nullptr) return nullptr;
    // A copied text node may be merged into a neighbour and freed: wrap what xmlAddChild returns.
    xmlNodePtr added = xmlAddChild(myNode, copy);
    if (added == nullptr) {
        xmlFreeNode(copy);
        return nullptr;
    }
    return initWithNode(added, myXmlDocument);
}

}  // namespace qv::preview
