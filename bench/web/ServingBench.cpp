// 1,000 registered resources of 10 KB fetched by a page under a custom scheme: through our
// engines (a scheme handler on the modern kind, a URL-loading protocol on the legacy kind) and
// through a bare WebKitGTK scheme handler serving the same bytes.

#include <map>
#include <string>

#include "BenchHarness.h"
#include "qv/web/EngineProvider.h"
#include "qv/web/URLProtocol.h"

namespace qv::web::bench {

namespace {

// The page script has its own literal 1000 in its loop, so the two must be changed together;
// otherwise the total it reports no longer equals Expected and every sample fails.
constexpr int ResourceCount = 1000;
constexpr std::size_t ResourceSize = 10 * 1024;

using Table = std::map<std::string, core::Data>;

// Built on the first call and not changed afterwards, so both of our handlers and the bare server
// draw on the same bytes, and references to its entries stay valid.
Table& table() {
    static Table resources = [] {
        Table made;
        // Keys are URL paths with the leading slash, as the handlers look them up. Each body
        // repeats one letter: index 0 gives 'a', and index 27 gives 27 % 26 = 1, so 'b'.
        for (int index = 0; index < ResourceCount; ++index)
            made["/r/" + std::to_string(index) + ".txt"] =
                core::Data(ResourceSize, static_cast<std::uint8_t>('a' + index % 26));
        return made;
    }();
    return resources;
}

// Fetches every resource (a query per sample keeps the engine's cache out of it) and reports the
// bytes received through done(total).
constexpr const char* Page = R"(<script>
window.start = function (sample, report) {
    var all = [];
    for (var i = 0; i < 1000; i++)
        all.push(fetch('r/' + i + '.txt?s=' + sample).then(function (r) { return r.arrayBuffer(); })
                                                     .then(function (b) { return b.byteLength; }));
    Promise.all(all).then(function (sizes) {
        report(sizes.reduce(function (a, b) { return a + b; }, 0));
    }, function () { report(-1); });
    return 'started';
};
window.viaHandler = function (total) { window.webkit.messageHandlers.done.postMessage(total); };
window.viaGlobal = function (total) { done.postMessage(total); };
</script>)";

// 1000 * 10240 = 10,240,000 bytes. A sample counts only if the page reports exactly this, so a
// missing or shortened resource makes it fail, and so does the -1 the page reports when a fetch is
// rejected.
constexpr long long Expected = static_cast<long long>(ResourceCount) * ResourceSize;

// Serves the table as the kit's registry does on the modern kind: 200, no fields, the bytes.
class TableHandler final : public URLSchemeHandler {
public:
    // Looks up the path alone, so the changing ?s= query still finds the same entry.
    void webViewStartURLSchemeTask(ModernWebEngine&, std::shared_ptr<URLSchemeTask> task) override {
        auto found = table().find(task->request().url().path());
        if (found == table().end()) {
            // The failure ends the task, hence the return. In the page one failed fetch is enough
            // to reject Promise.all, which reports -1.
            task->didFailWithError(core::Error("bench", 404, "missing"));
            return;
        }
        // The order matters: the response first, then the data, then the finish. The body goes out
        // in one piece.
        task->didReceiveResponse(URLResponse::HTTPResponse(task->request().url(), 200, "HTTP/1.1", {}));
        task->didReceiveData(found->second);
        task->didFinish();
    }
};

// And as the legacy kind's protocol: the MIME type, the length, storage not allowed.
class TableProtocol final : public URLProtocol {
public:
    using URLProtocol::URLProtocol;
    // The same scheme as the modern engine's handler, so both of our engines can load the page
    // with the same base URL.
    static std::vector<std::string> handledSchemes() { return {"qvtp"}; }
    static bool canInitWithRequest(const URLRequest& request) { return request.url().scheme() == "qvtp"; }
    // Left as it is, so the ?s= query stays in the URL and requests of different samples remain
    // distinct.
    static URLRequest canonicalRequestForRequest(const URLRequest& request) { return request; }
    // Delivers everything, or the error, before it returns, in the same order as the modern
    // handler.
    void startLoading() override {
        auto found = table().find(request().url().path());
        if (found == table().end()) {
            client().URLProtocolDidFailWithError(*this, core::Error("bench", 404, "missing"));
            return;
        }
        client().URLProtocolDidReceiveResponse(
            *this,
            URLResponse::URLResponseWithMIMEType(request().url(), "text/plain",
                                                 static_cast<std::int64_t>(found->second.size()), std::nullopt),
            URLCacheStoragePolicy::NotAllowed);
        client().URLProtocolDidLoadData(*this, found->second);
        client().URLProtocolDidFinishLoading(*this);
    }
    // Nothing to cancel, since startLoading leaves no work pending.
    void stopLoading() override {}
};

// Takes the page's total on either route: as a script message from the modern engine, or as a call
// on a page global from the legacy one. Each engine gets its own instance, so their flags and
// totals do not mix.
class Counter final : public ScriptMessageHandler,
                      public ScriptObject,
                      public NavigationDelegate,
                      public FrameLoadDelegate {
public:
    long long total = 0;
    bool done = false;
    int loaded = 0;
    // Registered for the name done only, so the name is not checked. The body is parsed as a
    // decimal number, for example 10240000; std::stoll throws if it does not start with one.
    void userContentControllerDidReceiveScriptMessage(ModernWebEngine&, const ScriptMessage& message) override {
        total = std::stoll(message.body);
        done = true;
    }
    core::Value postMessage(std::string_view body) override {
        // std::stoll needs a std::string, so the view is copied first.
        total = std::stoll(std::string(body));
        done = true;
        // The page's viaGlobal ignores the reply, so an empty value will do.
        return {};
    }
    void webViewDidFinishNavigation(ModernWebEngine&, const Navigation&) override { ++loaded; }
    // isMainFrame adds 0 or 1, so subframes do not count as the page being loaded.
    void webViewDidFinishLoadForFrame(LegacyWebEngine&, const WebFrame& frame) override { loaded += frame.isMainFrame; }
};

// The baseline: the same table served by a scheme handler written on the WebKitGTK API, with the
// total coming back through a script message.
struct BareServer {
    // Has to stay above view, whose initialiser uses it.
    WebKitUserContentManager* manager = webkit_user_content_manager_new();
    WebKitWebView* view = makeBareWebView(manager);
    std::map<std::string, GBytes*> bytes;
    long long total = 0;
    bool done = false;
    bool loaded = false;

    BareServer() {
        // g_bytes_new copies each resource here, once and outside the timed samples; answering a
        // request then needs no further copy to build its stream.
        for (const auto& [path, data] : table()) bytes[path] = g_bytes_new(data.data(), data.size());
        webkit_web_context_register_uri_scheme(
            webkit_web_context_get_default(), "qvbare",
            [](WebKitURISchemeRequest* request, gpointer data) {
                auto* self = static_cast<BareServer*>(data);
                // The request's path comes without the query, so it matches the table's keys
                // directly.
                auto found = self->bytes.find(webkit_uri_scheme_request_get_path(request));
                if (found == self->bytes.end()) {
                    GError* error = g_error_new_literal(G_IO_ERROR, G_IO_ERROR_NOT_FOUND, "missing");
                    webkit_uri_scheme_request_finish_error(request, error);
                    g_error_free(error);
                    return;
                }
                // The stream takes a reference to the GBytes instead of copying it. The request in
                // turn keeps the stream alive, so the local reference can be dropped after
                // finishing.
                GInputStream* stream = g_memory_input_stream_new_from_bytes(found->second);
                webkit_uri_scheme_request_finish(request, stream, static_cast<gint64>(g_bytes_get_size(found->second)),
                                                 "text/plain");
                g_object_unref(stream);
            },
            this, nullptr);
        // The same name as on our modern engine, so the page's viaHandler serves both.
        webkit_user_content_manager_register_script_message_handler(manager, "done", nullptr);
        g_signal_connect(manager, "script-message-received::done",
                         G_CALLBACK(+[](WebKitUserContentManager*, JSCValue* value, BareServer* self) {
                             // A 32-bit integer is wide enough: the expected 10,240,000 is far
                             // below its limit of 2,147,483,647. Raising the count or size of the
                             // resources must keep the total under that.
                             self->total = jsc_value_to_int32(value);
                             self->done = true;
                         }),
                         this);
        g_signal_connect(view, "load-changed", G_CALLBACK(+[](WebKitWebView*, WebKitLoadEvent event, BareServer* self) {
                             if (event == WEBKIT_LOAD_FINISHED) self->loaded = true;
                         }),
                         this);
    }
};

}  // namespace

// Loads the same page into three views, one for each way of serving, and compares the time each
// takes to fetch the whole table. Returns false when a page does not load in time or a sample
// fails.
bool benchServing(int samples) {
    std::shared_ptr<EngineProvider> provider = EngineProvider::shared();
    auto counter = std::make_shared<Counter>();
    std::optional<ModernConfiguration> configuration = provider->makeModernConfiguration();
    // The handler has to be set while the configuration is still here: it is moved into the engine
    // on the next line and must not be used after that.
    configuration->setURLSchemeHandler(std::make_shared<TableHandler>(), "qvtp");
    std::shared_ptr<ModernWebEngine> modern = provider->makeModernEngine(std::move(*configuration));
    modern->setNavigationDelegate(counter);
    modern->addScriptMessageHandler(counter, "done");
    // The base URL gives the page's relative addresses their scheme: 'r/5.txt' becomes the path
    // /r/5.txt under qvtp, which is the key in the table.
    modern->loadHTMLString(Page, foundation::URL::URLWithString("qvtp://source/"));

    auto legacyCounter = std::make_shared<Counter>();
    // Registered before the legacy page is loaded, as its fetches depend on the protocol.
    URLProtocol::registerClass<TableProtocol>();
    std::shared_ptr<LegacyWebEngine> legacy = provider->makeLegacyEngine();
    legacy->setFrameLoadDelegate(legacyCounter);
    // Puts the counter in the page as the global done, which viaGlobal calls.
    legacy->setWindowScriptObjectValue(legacyCounter, "done");
    legacy->loadHTMLString(Page, foundation::URL::URLWithString("qvtp://source/"));

    BareServer bare;
    webkit_web_view_load_html(bare.view, Page, "qvbare://source/");
    // Waits for all three pages so that no load runs into the first samples.
    if (!runUntil([&] { return counter->loaded && legacyCounter->loaded && bare.loaded; })) return false;

    // Shared by the three variants and raised for each run, the warm-up round included, so no
    // query number comes up twice. With 10 samples the numbers run from 1 to 33.
    int sample = 0;
    return compare("1,000 resources of 10 KB fetched under a custom scheme",
                   {{"ours, modern (scheme handler)",
                     [&] {
                         // Cleared before the start, because the wait would otherwise end at once
                         // on the previous sample's flag.
                         counter->done = false;
                         modern->evaluateJavaScript("start(" + std::to_string(++sample) + ", viaHandler)", nullptr);
                         return runUntil([&] { return counter->done; }) && counter->total == Expected;
                     }},
                    {"ours, legacy (URL-loading protocol)",
                     [&] {
                         legacyCounter->done = false;
                         // start() returns as soon as the fetches are issued, so even this
                         // synchronous evaluation has to be followed by a wait for the total.
                         legacy->stringByEvaluatingJavaScriptFromString("start(" + std::to_string(++sample) +
                                                                        ", viaGlobal)");
                         return runUntil([&] { return legacyCounter->done; }) && legacyCounter->total == Expected;
                     }},
                    {"WebKitGTK direct (bare scheme handler)",
                     [&] {
                         bare.done = false;
                         const std::string script = "start(" + std::to_string(++sample) + ", viaHandler)";
                         webkit_web_view_evaluate_javascript(bare.view, script.c_str(), -1, nullptr, nullptr, nullptr,
                                                             nullptr, nullptr);
                         // The time limit and the byte count are both checked: a late answer or a
                         // wrong total fails the sample, and compare() then stops.
                         return runUntil([&] { return bare.done; }) && bare.total == Expected;
                     }}},
                   samples);
}

}  // namespace qv::web::bench
