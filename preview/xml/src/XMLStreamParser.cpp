#include "xml/XMLStreamParser.h"

#include <algorithm>

#include "DocumentParsing.h"
#include "EntityExpansion.h"
#include "SelectiveBuilder.h"
#include "xml/ErrorDomain.h"
#include "xml/ResourceBudget.h"

namespace qv::preview {
namespace {

// The parser takes the text in small steps, so that a budget that runs out is noticed before
// the parser has built much more from the step in hand.
constexpr std::size_t kParseStep = std::size_t{64} << 10;

// The refusals of the stream say which limit the document passed.
core::Error limitError(const std::string& what) { return previewError("XML document refused: " + what); }

}  // namespace

XMLStreamParser::XMLStreamParser(MarkupLimits limits, Build build) : myScanner(limits) {
    XMLDocument::initializeLibrary();
    myContext = xmlCreatePushParserCtxt(nullptr, nullptr, nullptr, 0, "");
    if (myContext == nullptr) {
        myError = previewError("Failed to parse XML document");
        return;
    }
    xmlCtxtUseOptions(myContext, kParseOptions | XML_PARSE_COMPACT);
    // After the options, which set handlers of their own.
    if (build == Build::ForPreview) mySelection = std::make_unique<SelectiveBuilder>(myContext);
}

XMLStreamParser::~XMLStreamParser() {
    if (myContext == nullptr) return;
    if (myContext->myDoc != nullptr) xmlFreeDoc(myContext->myDoc);
    xmlFreeParserCtxt(myContext);
}

bool XMLStreamParser::refuse(core::Error error) {
    if (!myError) myError = std::move(error);
    return false;
}

bool XMLStreamParser::overBudget() {
    ResourceBudget* budget = ResourceBudget::current();
    if (budget == nullptr || !budget->spent()) return false;
    return refuse(limitError(std::string("previewing it takes more ") + budget->overrunName() + " than a preview may"));
}

bool XMLStreamParser::feed(core::ByteView bytes) {
    if (myError) return false;
    if (bytes.size() > XMLDocument::kMaximumDataSize - mySize)
        return refuse(previewError("Failed to parse XML document"));
    mySize += bytes.size();
    // The scanner sees every byte before the parser does, so the parser never reaches markup
    // past the limits.
    if (!myScanner.scan(bytes)) return refuse(limitError(myScanner.refusal()));
    for (std::size_t offset = 0; offset < bytes.size(); offset += kParseStep) {
        const std::size_t step = std::min(kParseStep, bytes.size() - offset);
        xmlParseChunk(myContext, reinterpret_cast<const char*>(bytes.data() + offset), static_cast<int>(step), 0);
        if (overBudget()) return false;
    }
    return true;
}

core::Result<XMLDocumentPtr> XMLStreamParser::finish() {
    if (!myError) {
        xmlParseChunk(myContext, nullptr, 0, 1);
        overBudget();
    }
    if (myError) return core::failure(std::move(*myError));

    DocumentHandle document(std::exchange(myContext->myDoc, nullptr));
    // A parser that ran out of room stops where it is without marking the document damaged.
    if (myContext->errNo == XML_ERR_NO_MEMORY) return core::failure(previewError("Failed to parse XML document"));
    // The parser in steps leaves the property flags to its caller; these are what a parse from
    // memory sets.
    if (document) {
        if (myContext->wellFormed) document->properties |= XML_DOC_WELLFORMED;
        if (myContext->wellFormed && myContext->valid) document->properties |= XML_DOC_DTDVALID;
        if (myContext->wellFormed && myContext->nsWellFormed) document->properties |= XML_DOC_NSVALID;
    }
    auto checked = classified(std::move(document));
    if (!checked) return core::failure(std::move(checked.error()));

    const std::size_t allowed = std::max(kEntityExpansionFloor, kEntityExpansionFactor * mySize);
    if (entityExpansion(checked->get(), allowed) > allowed) {
        return core::failure(limitError("its entities expand to more than " + std::to_string(kEntityExpansionFactor) +
                                        " times its size"));
    }
    return XMLDocument::initWithDocPtr(checked->release());
}

}  // namespace qv::preview
