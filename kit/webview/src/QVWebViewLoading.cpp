// Page assembly and loading: the template wrapped with the kit's style sheets and scripts, which
// are registered under the private scheme on every build.
#include <QVKit/QVWebView.h>

#include <qv/core/FileIO.h>
#include <qv/core/UTF8.h>
#include <qv/ui/Window.h>

#include "KitResources.h"
#include "PageAssembly.h"

namespace qv::kit {
namespace {

// Text with one invalid sequence is refused as a whole, not repaired; callers treat the empty
// result as no template.
std::optional<std::string> utf8Text(qv::core::ByteView bytes) {
    if (!qv::core::isValidUTF8(bytes)) return std::nullopt;
    return std::string(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

qv::core::Data bytesOf(std::string_view text) {
    const auto* first = reinterpret_cast<const std::uint8_t*>(text.data());
    return qv::core::Data(first, first + text.size());
}

}  // namespace

std::shared_ptr<QVWebView> QVWebView::make(qv::ui::Rect frame) {
    // The view must be owned by a shared_ptr from the start, because self() and the weak
    // references taken from it depend on that owner.
    return std::shared_ptr<QVWebView>(new QVWebView(frame));
}

// No engine is made here: setting its delegates needs self(), which has no owner to share during
// construction. The first load makes it.
QVWebView::QVWebView(qv::ui::Rect frame) : qv::ui::View(frame) {}

std::shared_ptr<QVWebView> QVWebView::self() { return std::static_pointer_cast<QVWebView>(shared_from_this()); }

std::map<std::string, qv::core::Data>& QVWebView::dynamicCSSResources() {
    if (!myDynamicCSSResources) myDynamicCSSResources.emplace();
    return *myDynamicCSSResources;
}

const std::shared_ptr<QVWebViewAppearanceManager>& QVWebView::appearanceManager() {
    if (!myAppearanceManager) myAppearanceManager = QVWebViewAppearanceManager::init();
    return myAppearanceManager;
}

const std::shared_ptr<QVBindery>& QVWebView::bindery() {
    if (!myBindery) myBindery = QVBindery::init();
    return myBindery;
}

const std::shared_ptr<QVWebViewDataSource>& QVWebView::dataSource() {
    if (!myDataSource) myDataSource = QVWebViewDataSource::init();
    return myDataSource;
}

void QVWebView::load(qv::core::ByteView bytes) { loadTemplate(utf8Text(bytes), QVTPSourceURL); }

void QVWebView::loadFileURL(const qv::foundation::URL& fileURL) {
    loadFileURL(fileURL, fileURL.URLByDeletingLastPathComponent().absoluteString());
}

void QVWebView::loadFileURL(const qv::foundation::URL& fileURL, const std::string& basePath) {
    std::optional<std::string> text;
    if (const auto path = fileURL.filePath()) {
        // An unreadable file still goes on to loadTemplate() without text, so it replaces the
        // earlier template and the engine is given no page.
        if (const auto read = qv::core::readFile(*path)) text = utf8Text(*read);
    }
    loadTemplate(std::move(text), basePath);
}

// Puts the state in place that reload() works from, then calls it. The engine comes first since
// loading needs one, and myLoaded must be set before reload(), which otherwise returns at once.
void QVWebView::loadTemplate(std::optional<std::string> htmlTemplate, std::string urlPrefix) {
    createWebView();
    appearanceManager()->reset();
    if (const auto window = this->window(); window && (window->isMainWindow() || window->isKeyWindow())) {
        // The active state goes into the appearance name, so it must be set after the reset and
        // before the page is formatted.
        appearanceManager()->setActive(true);
    }
    loadDynamicResources();
    myHTMLTemplate = std::move(htmlTemplate);
    // A template asked for now replaces an outside page shown before.
    myURL.reset();
    myURLPrefix = std::move(urlPrefix);
    myDynamicURLPrefix = QVTPSourceURL;
    myLoaded = true;
    reload();
}

void QVWebView::loadURL(const qv::foundation::URL& url) {
    createWebView();
    if (url.scheme() == QVTPScheme) {
        // A registered, non-empty resource is loaded as a template, so it gets the kit's styles
        // and scripts like any other page, and load() clears myURL. Any other address goes to the
        // engine and is remembered in myURL.
        if (const auto resource = dataSource()->resourceForPath(url.path()); resource && !resource->data().empty()) {
            load(resource->data());
            myLoaded = true;
            return;
        }
    }
    myURL = url;
    if (auto* engine = this->engine()) engine->loadRequest(qv::web::URLRequest(url));
    myLoaded = true;
}

void QVWebView::reload() {
    if (!myLoaded) return;
    // An outside address takes precedence over the template; loadTemplate() clears it so that a
    // later reload comes back to the template.
    if (myURL) {
        loadURL(*myURL);
    } else {
        loadHTML(myHTMLTemplate);
    }
}

void QVWebView::loadHTML(const std::optional<std::string>& htmlTemplate) {
    // Scripts and sheets are registered before the page is handed over, as the engine asks for
    // them while parsing it. They are registered even when there is no template.
    loadScripts();
    const std::string css = buildCSS(myDynamicURLPrefix.value_or(""));
    // No template (bytes that were not UTF-8, an unreadable file): the engine gets no page.
    if (htmlTemplate) {
        const std::string page = formatHTML(*htmlTemplate, css);
        std::string base = myURLPrefix.value_or("");
        // Relative addresses resolve against the part up to the last slash: without the added one,
        // "pages" in a prefix ending in "/pages" would be dropped.
        if (!base.ends_with('/')) base += '/';
        if (auto* engine = this->engine()) engine->loadHTMLString(page, qv::foundation::URL::URLWithString(base));
    }
    if (myDebug) dumpHTML(htmlTemplate, css);
}

// Gives the page as text without touching the engine. Before the first template load the prefix is
// empty, so the sheet addresses begin with "/css/".
std::optional<qv::core::Data> QVWebView::generateHTML(qv::core::ByteView bytes) {
    const auto htmlTemplate = utf8Text(bytes);
    if (!htmlTemplate) return std::nullopt;
    return bytesOf(formatHTML(*htmlTemplate, buildCSS(myDynamicURLPrefix.value_or(""))));
}

std::string QVWebView::formatHTML(const std::string& htmlTemplate, const std::string& css) {
    return formatPage(htmlTemplate, css, myDynamicURLPrefix.value_or(""), appearanceManager()->appearanceName());
}

std::string QVWebView::buildCSS(const std::string& base) {
    loadStyles();
    std::string tags;
    // The map is sorted by name, and so are the tags: a sheet "Extra" is linked before "USStyles",
    // which then wins between rules of equal weight.
    for (const auto& [name, source] : dynamicCSSResources()) tags += linkTag(base + cssPath(name));
    return tags;
}

std::string QVWebView::cssPath(const std::string& name) { return cssPathForName(name); }

void QVWebView::loadStyles() {
    // The stored source stays as it was added and a recoloured result is registered, so each
    // appearance is worked out from the original text.
    for (const auto& [name, source] : dynamicCSSResources()) {
        dataSource()->addResource(appearanceManager()->formatCSSData(source), cssPath(name), "text/css", true);
    }
}

void QVWebView::reloadStyles() {
    for (const auto& [name, source] : dynamicCSSResources()) dataSource()->removeResource(cssPath(name));
    // Only the registered results are removed; the sources stay for the next loadStyles().
    appearanceManager()->reset();
}

void QVWebView::loadScripts() {
    // Built anew for each template page, so the script carries the values the bindings have at
    // that moment.
    dataSource()->addResource(bytesOf(startupScript(buildBindingsInitializer())),
                              std::string("/scripts/") + QVWebViewInitializeBindingsScriptName,
                              "application/javascript");
    if (const auto script = kitResourcePath("QVWebView", "js")) {
        dataSource()->addFileResource(*script, std::string("/scripts/") + QVWebViewScriptName,
                                      "application/javascript");
    }
}

void QVWebView::loadDynamicResources() {
    const auto path = kitResourcePath("MacUIStyles", "css");
    if (!path) return;
    // This runs for each template load, so the kit's sheet replaces one the application added as
    // "USStyles". If the file cannot be read, the sheet already there stays.
    if (auto bytes = qv::core::readFile(*path)) addDynamicCSSResource("USStyles", std::move(*bytes));
}

void QVWebView::addDynamicCSSResource(const std::optional<std::string>& name,
                                      const std::optional<qv::core::Data>& data) {
    // A missing name or missing data is ignored, and a known name gets the new data. The sheet
    // reaches the page at the next template load or reload.
    if (name && data) dynamicCSSResources().insert_or_assign(*name, *data);
}

}  // namespace qv::kit
