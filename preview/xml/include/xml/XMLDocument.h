#pragma once

#include <climits>
#include <cstddef>
#include <memory>
#include <optional>
#include <string>

#include <libxml/tree.h>

#include "qv/core/Bytes.h"
#include "qv/core/Error.h"
#include "xml/XMLNode.h"

namespace qv::preview {

class XMLDocument;
using XMLDocumentPtr = std::shared_ptr<XMLDocument>;

// A parsed libxml2 document, seen as the XMLNode of its first top-level node. The document is
// freed when this object and the last node made from it are gone. Reports come from other
// people: parsing never loads external entities, external DTDs or anything over the network.
//
// Failures are reported through an optional out error: domain errorDomain(), code -1 for a
// document that does not parse cleanly and the errno value for a file that cannot be read,
// the message as the failure reason. It is filled on every failure and left alone otherwise.
class XMLDocument : public XMLNode {
public:
    ~XMLDocument() override = default;

    // The longest input the parser takes (its lengths are ints); longer input is refused.
    static constexpr std::size_t kMaximumDataSize = INT_MAX;

    // A new document owned by the caller (free it with xmlFreeDoc), or null with error filled in
    // when the bytes do not parse cleanly: "Failed to parse XML document" (also for input longer
    // than the parser's 32-bit length), "XML document not well formed", "XML document DTD
    // invalid", "XML document namespace invalid".
    static xmlDocPtr parseDocument(core::ByteView data, std::optional<core::Error>* error = nullptr);

    // Always an object; when parsing fails it holds no document and error says why.
    static XMLDocumentPtr initWithData(core::Data data, std::optional<core::Error>* error = nullptr);
    // The document in the file at path, accepting what recover mode could build; null when the
    // file cannot be read or nothing could be built ("Failed to parse XML document").
    static XMLDocumentPtr initWithContentsOfURL(const std::string& path, std::optional<core::Error>* error = nullptr);
    // Takes ownership of document; null gives an object without a document.
    static XMLDocumentPtr initWithDocPtr(xmlDocPtr document);

    xmlDocPtr xmlDocument() const { return document(); }
    // Takes ownership of document in place of the current one, which lives on as long as nodes
    // made from it do.
    void setXmlDocument(xmlDocPtr document);

    // The serialised document: the input bytes after a parse, else an indented UTF-8
    // serialisation with an XML declaration, cached until the next edit. Null without a document.
    SharedBytes data();
    // data() as UTF-8 text; none when there is no data or it is not valid UTF-8.
    std::optional<std::string> XML();

    // Deep-copies node (from any document) as the last child of this object's node; null when
    // there is nothing to copy into or from, or when this object's node is not an element (a
    // leading comment or DOCTYPE).
    XMLNodePtr import(const XMLNode& node);

protected:
    friend class XMLStreamParser;

    // An object without a document, for subclasses that fill it themselves.
    XMLDocument() = default;

    // The process-wide libxml2 set-up, run once: library initialisation and the external entity
    // loader that refuses every load outside a TrustedLoadScope.
    static void initializeLibrary();
    // Takes ownership of document (null for none) and mirrors its first top-level node.
    void adoptDocument(xmlDocPtr document);
};

}  // namespace qv::preview
