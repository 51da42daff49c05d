// Debugging copies of an assembled page and of everything it loads from the registry, written
// so that the copies refer to each other by relative paths.
#include <QVKit/QVString.h>
#include <QVKit/QVWebView.h>

#include <qv/core/Format.h>
#include <qv/core/UTF8.h>
#include <qv/foundation/ProcessLog.h>

#include "DumpDirectory.h"
#include "TextReplacement.h"

namespace qv::kit {
namespace {

void logDumpFailure(const std::string& path, const std::string& target) {
    qv::foundation::log("Failed to dump %@ to %@", qv::core::Value(path), qv::core::Value(target));
}

}  // namespace

// Writes the page as index.html beside its resources. The css argument holds the link tags from
// buildCSS, not style rules.
void QVWebView::dumpHTML(const std::optional<std::string>& htmlTemplate, const std::string& css) {
    dumpStyles();
    dumpResources(css);
    dumpHTML(htmlTemplate, css, std::string("index"));
}

void QVWebView::dumpHTML(const std::optional<std::string>& htmlTemplate, const std::string& css,
                         const std::optional<std::string>& name) {
    // dumpResources passes no template for text that is not UTF-8, and then no page is written.
    if (!htmlTemplate || !name) return;
    const DumpDirectory directory(myDumpDirectory);
    const std::string file = qv::core::format("%@.html", *name);
    if (!DumpDirectory::isAcceptablePath(file)) {
        logDumpFailure(*name, directory.target(file));
        return;
    }
    // Cutting the private scheme's prefix turns a link such as prefix plus "/css/a.css" into
    // "css/a.css", which resolves within the dump directory.
    const std::string page = replaceOccurrences(formatHTML(*htmlTemplate, css), std::string(QVTPSourceURL) + "/", "");
    (void)directory.write(file, qv::core::ByteView(reinterpret_cast<const std::uint8_t*>(page.data()), page.size()));
}

void QVWebView::dumpStyles() {
    const DumpDirectory directory(myDumpDirectory);
    (void)directory.makeDirectory("css");
    for (const auto& [name, source] : dynamicCSSResources()) {
        // The registered copy is taken rather than the source, because loadStyles has filled in
        // its colours. A sheet not yet registered is skipped; loadHTML registers them through
        // buildCSS before it dumps.
        const auto resource = dataSource()->resourceForPath(cssPath(name));
        if (!resource) continue;
        if (!directory.makeParentDirectory(resource->path())) {
            logDumpFailure(resource->path(), directory.target(resource->path()));
            continue;
        }
        (void)directory.write(resource->path(), resource->data());
    }
}

void QVWebView::dumpResources(const std::string& css) {
    const DumpDirectory directory(myDumpDirectory);
    // The enumeration runs over a copy of the table, so formatting pages inside the callback does
    // not hold the data source's lock.
    dataSource()->enumerateResources([&](const QVWebViewResource& resource) {
        if (!directory.makeParentDirectory(resource.path())) {
            logDumpFailure(resource.path(), directory.target(resource.path()));
            return;
        }
        // HTML stored without an extension is treated as a template: it is assembled like the main
        // page and gains a suffix, so "pages/about" becomes "pages/about.html". Other resources
        // are written byte for byte.
        if (pathExtension(resource.path()).empty() && resource.MIMEType() == "text/html") {
            std::optional<std::string> text;
            if (qv::core::isValidUTF8(resource.data())) text.emplace(resource.data().begin(), resource.data().end());
            dumpHTML(text, css, resource.path());
        } else {
            (void)directory.write(resource.path(), resource.data());
        }
    });
}

}  // namespace qv::kit
