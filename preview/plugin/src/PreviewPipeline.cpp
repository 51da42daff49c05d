#include "PreviewPipeline.h"

#include "ApplicationAppearance.h"
#include "compression/QVZipData.h"
#include "qv/compression/GzipMemberReader.h"
#include "qv/core/Bundle.h"
#include "qv/core/RegularFile.h"
#include "xml/ErrorDomain.h"
#include "xml/ResourceBudget.h"
#include "xml/XMLStreamParser.h"
#include "xslt/XSLTStylesheet.h"

namespace qv::preview {
namespace {

// The compressed file is read through one buffer of this size.
constexpr std::size_t kReadChunk = std::size_t{256} << 10;
// A report this small (compressed) unpacks in a millisecond or two on the parser's own thread:
// less than starting a thread and handing it windows costs, the more so on a busy machine.
constexpr std::uint64_t kUnpackAheadFrom = std::uint64_t{64} << 10;

// Memory held outside the XML libraries, charged to the budget while it is held.
class ChargedBytes {
public:
    ChargedBytes(ResourceBudget& budget, std::size_t bytes) : myBudget(budget), myBytes(bytes) {
        myBudget.charge(static_cast<std::int64_t>(myBytes));
    }
    ~ChargedBytes() { myBudget.charge(-static_cast<std::int64_t>(myBytes)); }
    ChargedBytes(const ChargedBytes&) = delete;
    ChargedBytes& operator=(const ChargedBytes&) = delete;

private:
    ResourceBudget& myBudget;
    std::size_t myBytes;
};

// The report is parsed as it is unpacked and unpacked as it is read, so neither its text nor its
// compressed bytes are ever held whole. Only a regular file is opened (a FIFO or a device behind
// the name could block the service or feed it without end), and one larger than the budget's
// ceiling is refused before a byte is read. The budget grows with the text unpacked so far and
// starts from the compressed size, which an intact member's text is never much below.
core::Result<XMLDocumentPtr> readReport(const std::string& report, ResourceBudget& budget) {
    const auto file = core::openRegularFile(report, budget.allowance().ceilingBytes);
    if (!file) return core::failure(file.error());
    budget.allowFor(file->size);
    // The read buffer, and the windows unpacked ahead on the unpacking thread.
    const ChargedBytes held(budget, kReadChunk + compression::kWindowsAhead * QVZipData::kWindowSize);

    // Only what the stylesheet can show is kept, so the tree stays small whatever the lists hold.
    XMLStreamParser parser({}, XMLStreamParser::Build::ForPreview);
    bool parserRefused = false;
    const auto parse = [&](core::ByteView window) {
        budget.allowFor(parser.size() + window.size());
        parserRefused = !parser.feed(window);
        return !parserRefused;
    };
    // Unpacking runs a few windows ahead on a thread of its own, so that inflating overlaps
    // parsing; the parser, the budget and everything the XML libraries allocate stay here.
    const auto unpack = file->size < kUnpackAheadFrom ? &compression::ungzipFile : &compression::ungzipFileAhead;
    const bool intact = unpack(*file, XMLDocument::kMaximumDataSize, parse, kReadChunk);
    if (!intact && !parserRefused) {
        return core::failure(previewError(report + " is not intact gzip data within the size limit"));
    }
    return parser.finish();
}

XSLTParameters previewParameters() {
    const auto mainBundle = core::Bundle::mainBundle();
    return {
        // The host's own localisation of "en" names its language; without one, "en" itself.
        {"language", mainBundle ? mainBundle->localizedString("en", "") : std::string("en")},
        {"appearance", appearanceNameQL()},
        {"quicklook", "true"},
    };
}

// The stylesheet ships in the plug-in's own bundle (the one its code was mapped from), not the
// host's main bundle. Loaded for every preview, so an updated bundle is picked up at once.
core::Result<XSLTStylesheetPtr> previewStylesheet() {
    const auto bundle = core::Bundle::bundleForAddress(reinterpret_cast<const void*>(&makeHTMLPreview));
    const auto path = bundle ? bundle->pathForResource("html", "xsl") : std::nullopt;
    if (!path) return core::failure(previewError("the plug-in bundle has no html.xsl"));
    XSLTStylesheetPtr stylesheet = XSLTStylesheet::initWithContentsOfURL(*path);
    if (!stylesheet) return core::failure(previewError(*path + " does not compile"));
    return stylesheet;
}

}  // namespace

core::Result<core::Data> makeHTMLPreview(const std::string& report) {
    // Every preview runs within a budget of memory and time that grows with the report's size;
    // a report that would take more gives no preview rather than exhausting the service.
    ResourceBudget budget;
    const ResourceBudget::Scope inScope(budget);
    const auto document = readReport(report, budget);
    const auto stylesheet = previewStylesheet();
    if (!document) return core::failure(document.error());
    if (!stylesheet) return core::failure(stylesheet.error());
    auto html = (*stylesheet)->transformedData(**document, previewParameters());
    if (budget.spent()) {
        return core::failure(previewError(std::string("previewing ") + report + " takes more " + budget.overrunName() +
                                          " than a preview may"));
    }
    if (!html) return core::failure(previewError("the transformation of " + report + " failed"));
    return std::move(*html);
}

}  // namespace qv::preview
