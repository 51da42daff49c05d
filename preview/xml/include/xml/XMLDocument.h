#pragma once

#include <climits>
#include <cstddef>
#include <memory>
#include <optional>
#include <string>

#include <libxml/tree.h>

#include "compression/ByteBuffer.h"
#include "xml/XMLError.h"
#include "xml/XMLNode.h"

namespace qv::preview {

class XMLDocument;
using XMLDocumentPtr = std::shared_ptr<XMLDocument>;
using SharedBytes = std::shared_ptr<const Bytes>;

// A parsed libxml2 document, seen as the XMLNode of its first top-level node. The object owns
// the document and frees it when it goes away. Reports come from other people: parsing never
// loads external entities, external DTDs or anything over the network.
class XMLDocument : public XMLNode {
public:
    ~XMLDocument() override;

    // The longest input the parser takes (its lengths are ints); longer input is refused.
    static constexpr std::size_t kMaximumDataSize = INT_MAX;

    // A new document owned by the caller (free it with xmlFreeDoc), or null with error filled in
    // when the bytes do not parse cleanly: "Failed to parse XML document" (also for input longer
    // than the parser's 32-bit length), "XML document not well formed", "XML document DTD
    // invalid", "XML document namespace invalid".
    static xmlDocPtr parseDocument(ByteView data, XMLError* error = nullptr);

    // Always an object; when parsing fails it holds no document and error says why.
    static XMLDocumentPtr initWithData(Bytes data, XMLError* error = nullptr);
    // The document in the file at path, accepting what recover mode could build; null when the
    // file cannot be read (error filled in) or nothing could be built.
    static XMLDocumentPtr initWithContentsOfURL(const std::string& path, XMLError* error = nullptr);
    // Takes ownership of document; null gives an object without a document.
    static XMLDocumentPtr initWithDocPtr(xmlDocPtr document);

    xmlDocPtr xmlDocument() const { return myXmlDocument; }
    // Replaces (and frees) the document this object owns.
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
    // An edit through any node of the document drops myData (XMLNode::documentChanged).
    friend class XMLNode;

    // An object without a document, for subclasses that fill it themselves.
    XMLDocument() = default;

    // The process-wide libxml2 set-up, run once: library initialisation and the external entity
    // loader that refuses every load outside a TrustedLoadScope.
    static void initializeLibrary();
    // Takes ownership of document and mirrors its first top-level node.
    void adoptDocument(xmlDocPtr document);
    // Frees the owned document, if any.
    void freeDocument();

    SharedBytes myData;
    xmlDocPtr myXmlDocument = nullptr;
};

}  // namespace qv::preview
