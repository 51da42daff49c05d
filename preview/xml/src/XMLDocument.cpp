#include "xml/XMLDocument.h"

#include <cstring>
#include <mutex>

#include <libxml/parser.h>

#include "qv/core/FileIO.h"
#include "qv/core/RegularFile.h"
#include "qv/core/UTF8.h"
#include "DocumentParsing.h"
#include "xml/EntityLoader.h"
#include "xml/ResourceBudget.h"
#include "xml/ErrorDomain.h"

namespace qv::preview {

namespace {

// xmlReadMemory takes an int length: anything longer must be refused, never cut short.
core::Result<DocumentHandle> readMemory(core::ByteView data) {
    if (data.empty() || data.size() > XMLDocument::kMaximumDataSize) {
        return core::failure(previewError("Failed to parse XML document"));
    }
    DocumentHandle document(xmlReadMemory(reinterpret_cast<const char*>(data.data()), static_cast<int>(data.size()), "",
                                          nullptr, kParseOptions));
    // Recover mode can return a tree for damaged input, so null means that nothing could be built
    // at all.
    if (!document) return core::failure(previewError("Failed to parse XML document"));
    return document;
}

core::Result<DocumentHandle> parseClassified(core::ByteView data) {
    auto document = readMemory(data);
    if (!document) return document;
    return classified(std::move(*document));
}

}  // namespace

// Retired nodes are no longer linked into the tree, so xmlFreeDoc would not reach them and they
// are freed one by one.
XMLDocumentStorage::~XMLDocumentStorage() {
    // Unlinked nodes still name the document's strings: they go first.
    for (xmlNodePtr node : myRetiredNodes) xmlFreeNode(node);
    xmlFreeDoc(myDocument);
}

// A thread that arrives during the first call waits until the set-up is complete; later calls
// return at once.
void XMLDocument::initializeLibrary() {
    static std::once_flag once;
    std::call_once(once, [] {
        // The counting allocator goes in before the library's first allocation.
        ResourceBudget::installAllocationHooks();
        xmlInitParser();  // includes the memory set-up
        installRefusingEntityLoader();
    });
}

// The caller owns the returned tree and must free it or hand it to something that adopts it. Null
// means failure.
xmlDocPtr XMLDocument::parseDocument(core::ByteView data, std::optional<core::Error>* error) {
    initializeLibrary();
    auto document = parseClassified(data);
    if (!document) {
        reportError(error, std::move(document.error()));
        return nullptr;
    }
    return document->release();
}

// A failed parse still returns an object, one without storage whose data() is null, whereas
// initWithContentsOfURL returns null.
XMLDocumentPtr XMLDocument::initWithData(core::Data data, std::optional<core::Error>* error) {
    initializeLibrary();
    XMLDocumentPtr result(new XMLDocument);
    // Shared before parsing, so the buffer that was parsed can become the cache without a copy.
    auto bytes = std::make_shared<const core::Data>(std::move(data));
    auto document = parseClassified(*bytes);
    if (!document) {
        reportError(error, std::move(document.error()));
        return result;
    }
    // Adoption creates myStorage, so it has to come before the cache is filled.
    result->adoptDocument(document->release());
    result->myStorage->setCachedData(std::move(bytes));  // a parsed document serialises as its input
    return result;
}

XMLDocumentPtr XMLDocument::initWithContentsOfURL(const std::string& path, std::optional<core::Error>* error) {
    initializeLibrary();
    // Regular files only, opened without blocking: a FIFO or a device under the name would hang or
    // flood the reader.
    auto bytes = core::readRegularFile(path, kMaximumDataSize);
    if (!bytes) {
        const int code = static_cast<int>(bytes.error().code());
        const std::string why = code == core::NotARegularFileCode ? "not a regular file"
                                : code == core::FileTooLargeCode  ? "too large to parse"
                                                                  : std::strerror(code);
        reportError(error, core::Error(errorDomain(), code, "Failed to read " + path + ": " + why));
        return nullptr;
    }
    // Unlike initWithData, whatever recover mode could build is accepted.
    auto document = readMemory(*bytes);
    if (!document) {
        reportError(error, std::move(document.error()));
        return nullptr;
    }
    XMLDocumentPtr result(new XMLDocument);
    result->adoptDocument(document->release());
    result->myStorage->setCachedData(std::make_shared<const core::Data>(std::move(*bytes)));
    return result;
}

// Takes over the tree, which the caller must not free afterwards. A null document gives an object
// without storage.
XMLDocumentPtr XMLDocument::initWithDocPtr(xmlDocPtr document) {
    initializeLibrary();
    XMLDocumentPtr result(new XMLDocument);
    result->adoptDocument(document);
    return result;
}

// The object wraps the first child of the document, not the document node itself. Replacing the
// storage drops only this object's share: nodes made from the previous tree hold their own and
// keep it alive.
void XMLDocument::adoptDocument(xmlDocPtr document) {
    auto storage = document != nullptr ? std::make_shared<XMLDocumentStorage>(document) : nullptr;
    initializeWithNode(document != nullptr ? document->children : nullptr, std::move(storage));
}

void XMLDocument::setXmlDocument(xmlDocPtr document) {
    // Adopting the tree already held would create a second storage for it, and both would free it.
    if (document == xmlDocument()) return;
    adoptDocument(document);
}

SharedBytes XMLDocument::data() {
    if (!myStorage) return nullptr;
    if (const SharedBytes& cached = myStorage->cachedData()) return cached;
    xmlIndentTreeOutput = 1;
    xmlChar* text = nullptr;
    int size = 0;
    xmlDocDumpFormatMemoryEnc(myStorage->document(), &text, &size, "UTF-8", 1);
    // A failed dump caches nothing, so the function then returns null. The bytes are copied, and
    // libxml2's buffer is released either way.
    if (text != nullptr && size > 0) myStorage->setCachedData(std::make_shared<const core::Data>(text, text + size));
    xmlFree(text);
    return myStorage->cachedData();
}

// The cached bytes can be the input in its own encoding. An ISO-8859-1 document with the byte E9
// before a tag is not valid UTF-8, so it yields no string.
std::optional<std::string> XMLDocument::XML() {
    const SharedBytes bytes = data();
    if (!bytes || !core::isValidUTF8(core::ByteView(*bytes))) return std::nullopt;
    return std::string(bytes->begin(), bytes->end());
}

// Appends a deep copy of the source to this element and leaves the source where it is. The result
// wraps the node that ended up in the tree, or is null if the import failed.
XMLNodePtr XMLDocument::import(const XMLNode& node) {
    xmlNodePtr source = node.node();
    if (!myStorage || !isElement() || source == nullptr) return nullptr;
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
    documentChanged();
    xmlNodePtr copy = xmlDocCopyNode(source, myStorage->document(), 1);
    if (copy == nullptr) return nullptr;
    if (copy->type == XML_ATTRIBUTE_NODE) {
        // xmlAddChild frees an attribute of the same name; nodes may still be mirrored from it.
        xmlAttrPtr replaced = xmlHasNsProp(myNode, copy->name, copy->ns != nullptr ? copy->ns->href : nullptr);
        // xmlHasNsProp may also return a default value's declaration from the DTD, which is not an
        // attribute of this element and must stay linked.
        if (replaced != nullptr && replaced->type == XML_ATTRIBUTE_NODE) {
            xmlUnlinkNode(reinterpret_cast<xmlNodePtr>(replaced));
            // Handed to the storage, whose destructor frees retired nodes ahead of the document.
            myStorage->retire(reinterpret_cast<xmlNodePtr>(replaced));
        }
    }
    // A copied text node may be merged into a neighbour and freed: wrap what xmlAddChild returns.
    xmlNodePtr added = xmlAddChild(myNode, copy);
    // xmlAddChild takes over the copy only when it succeeds; after a failure it still has to be
    // freed here.
    if (added == nullptr) {
        xmlFreeNode(copy);
        return nullptr;
    }
    return initWithNode(added, myStorage);
}

}  // namespace qv::preview
