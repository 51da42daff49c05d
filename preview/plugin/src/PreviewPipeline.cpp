#include "PreviewPipeline.h"

#include "ApplicationAppearance.h"
#include "PlugInBundle.h"
#include "compression/DataCompression.h"
#include "compression/FileBytes.h"
#include "platform/preview/Application.h"
#include "xslt/XSLTStylesheet.h"

namespace qv::preview {
namespace {

XMLDocumentPtr readReport(const std::filesystem::path& report) {
    std::optional<Bytes> unpacked;
    {
        // The compressed bytes go as soon as they are unpacked: reports can be large. Unpacking
        // stops where the parser would refuse the document anyway, so a small report that expands
        // without end costs neither the time nor the memory of expanding it.
        const std::optional<Bytes> fileBytes = readFileBytes(report);
        if (fileBytes) unpacked = ungzip(*fileBytes, XMLDocument::kMaximumDataSize);
    }
    if (!unpacked) return nullptr;
    return XMLDocument::initWithData(std::move(*unpacked));
}

XSLTParameters previewParameters() {
    return {
        // The host's own localisation of "en" names its language; without one, "en" itself.
        {"language", platform::mainBundleLocalizedString("en", "")},
        {"appearance", appearanceNameQL()},
        {"quicklook", "true"},
    };
}

}  // namespace

std::optional<Bytes> makeHTMLPreview(const std::filesystem::path& report) {
    const XMLDocumentPtr document = readReport(report);
    // Loaded for every preview, so an updated bundle is picked up at once.
    const auto stylesheetPath = plugInResourcePath("html", "xsl");
    const XSLTStylesheetPtr stylesheet =
        stylesheetPath ? XSLTStylesheet::initWithContentsOfURL(stylesheetPath->string()) : nullptr;
    if (!document || document->xmlDocument() == nullptr || !stylesheet) return std::nullopt;
    return stylesheet->transformedData(*document, previewParameters());
}

}  // namespace qv::preview
