#pragma once

// Builds a document from text that arrives in pieces (a report as it is unpacked), so that the
// whole text is never held at once, and refuses on the way what a document from other people
// could use to exhaust the process: markup past the scanner's limits, memory or time past the
// thread's budget (when one is in scope), and entity references that expand far beyond the
// document. Short text nodes are stored inside their nodes (the parser's COMPACT option), which
// saves a block per node: the documents are meant for reading, querying and transforming.
// Not thread-safe: one parser, one thread.

#include <cstddef>
#include <memory>
#include <optional>

#include <libxml/parser.h>

#include "qv/core/Bytes.h"
#include "qv/core/Error.h"
#include "xml/MarkupScanner.h"
#include "xml/XMLDocument.h"

namespace qv::preview {

class SelectiveBuilder;

class XMLStreamParser {
public:
    // Entity references may expand to this many times the document's size (and to 1 MiB in any
    // case); the application's own reports declare no entities at all.
    static constexpr std::size_t kEntityExpansionFactor = 4;
    static constexpr std::size_t kEntityExpansionFloor = std::size_t{1} << 20;

    // Whole: the document as it is. ForPreview: what the preview stylesheet can show of a report,
    // which gives the same page from a far smaller tree (PreviewSelection.h).
    enum class Build { Whole, ForPreview };

    explicit XMLStreamParser(MarkupLimits limits = {}, Build build = Build::Whole);
    ~XMLStreamParser();
    XMLStreamParser(const XMLStreamParser&) = delete;
    XMLStreamParser& operator=(const XMLStreamParser&) = delete;

    // Takes the next piece of the text; false once the document is refused (later pieces are
    // ignored).
    bool feed(core::ByteView bytes);
    // Ends the text: the document when it parsed cleanly and within every limit, else why not
    // (the messages of XMLDocument::parseDocument, or the limit the document passed).
    core::Result<XMLDocumentPtr> finish();

    std::size_t size() const { return mySize; }

private:
    bool refuse(core::Error error);
    bool overBudget();

    MarkupScanner myScanner;
    std::unique_ptr<SelectiveBuilder> mySelection;
    xmlParserCtxtPtr myContext = nullptr;
    std::size_t mySize = 0;
    std::optional<core::Error> myError;
};

}  // namespace qv::preview
