#include "PreviewPipeline.h"

#include "ApplicationAppearance.h"
#include "compression/DataCompression.h"
#include "qv/core/Bundle.h"
#include "qv/core/FileIO.h"
#include "xml/ErrorDomain.h"
#include "xslt/XSLTStylesheet.h"

namespace qv::preview {
namespace {

core::Result<XMLDocumentPtr> readReport(const std::string& report) {
    std::optional<core::Data> unpacked;
    {
        // The compressed bytes go as soon as they are unpacked: reports can be large. Unpacking
        // stops where the parser would refuse the document anyway, so a small report that expands
        // without end costs neither the time nor the memory of expanding it.
        const auto fileBytes = core::readFile(report);
        if (!fileBytes) return core::failure(fileBytes.error());
        unpacked = ungzip(*fileBytes, XMLDocument::kMaximumDataSize);
    }
    if (!unpacked) return core::failure(previewError(report + " is not intact gzip data within the size limit"));
    std::optional<core::Error> error;
    XMLDocumentPtr document = XMLDocument::initWithData(std::move(*unpacked), &error);
    if (error) return core::failure(std::move(*error));
    return document;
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
    const auto document = readReport(report);
    const auto stylesheet = previewStylesheet();
    if (!document) return core::failure(document.error());
    if (!stylesheet) return core::failure(stylesheet.error());
    auto html = (*stylesheet)->transformedData(**document, previewParameters());
    if (!html) return core::failure(previewError("the transformation of " + report + " failed"));
    return std::move(*html);
}

}  // namespace qv::preview
