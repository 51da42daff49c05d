// Message round trips page → native → page, through our engines and written directly on
// WebKitGTK. Modern: a posted message whose handler evaluates the page's answer function, which
// posts the next message. Legacy: a page global whose postMessage returns the native reply at
// once (a synchronous request to a bridge scheme), called in a loop by the page.

#include <string>

#include "BenchHarness.h"
#include "qv/web/EngineProvider.h"

namespace qv::web::bench {

namespace {

// Spliced into both page scripts and into the printed titles, so every form does the same number
// of trips. One sample covers all of them: a printed 250 ms means 250 microseconds per trip.
constexpr int RoundTrips = 1000;

// start() posts the first ping and returns at once; after that each pong() call counts one
// finished trip and posts the next ping. The 1000th call makes n equal to N and posts to done
// instead, so a sample has exactly 1000 pings. start() sets n back to 0, which lets one loaded
// page serve every sample.
std::string modernPage() {
    return "<script>var n = 0, N = " + std::to_string(RoundTrips) + R"(;
window.pong = function () {
    if (++n < N) window.webkit.messageHandlers.ping.postMessage({n: n});
    else window.webkit.messageHandlers.done.postMessage(n);
};
window.start = function () { n = 0; window.webkit.messageHandlers.ping.postMessage({n: 0}); return 'started'; };
</script>)";
}

// The whole loop runs inside start(), since each postMessage returns its reply directly, so the
// string start() returns also marks the end of the sample. Only the last reply is checked, and
// strictly: the number 1 passes, the string "1" does not.
std::string legacyPage() {
    return "<script>window.start = function () { var last; for (var i = 0; i < " + std::to_string(RoundTrips) +
           "; i++) last = runner.postMessage({n: i}); return last === 1 ? 'done' : 'wrong'; };</script>";
}

// Ours, modern: the handler answers each message by evaluating pong() in the page.
class Pinger final : public ScriptMessageHandler, public NavigationDelegate {
public:
    // Set by the page's last message. Each sample has to clear it first, as it stays true from the
    // sample before.
    bool done = false;
    int finished = 0;
    // The handler is registered for ping and done only, so a name other than ping means the page
    // has finished. The evaluation gets no completion callback: the next posted message is what
    // carries the exchange on.
    void userContentControllerDidReceiveScriptMessage(ModernWebEngine& engine, const ScriptMessage& message) override {
        if (message.name == "ping")
            engine.evaluateJavaScript("pong()", nullptr);
        else
            done = true;
    }
    void webViewDidFinishNavigation(ModernWebEngine&, const Navigation&) override { ++finished; }
};

// The legacy counterpart of Pinger, exposed to the page as the global runner. It ignores the body
// and answers with the number 1, the value legacyPage() compares its last reply with.
class Replier final : public ScriptObject, public FrameLoadDelegate {
public:
    int finished = 0;
    core::Value postMessage(std::string_view) override { return core::Value(1); }
    void webViewDidFinishLoadForFrame(LegacyWebEngine&, const WebFrame& frame) override {
        // Adds 1 for the main frame and 0 for a subframe, so a nonzero count means the page itself
        // has loaded.
        finished += frame.isMainFrame;
    }
};

// Direct, modern: the same on the raw API.
struct BareModern {
    // Members are initialised in the order they are declared, and the view is built from the
    // manager, so manager has to stay above view.
    WebKitUserContentManager* manager = webkit_user_content_manager_new();
    WebKitWebView* view = makeBareWebView(manager);
    bool done = false;
    bool loaded = false;

    BareModern() {
        // The name is what the page uses under window.webkit.messageHandlers and also the detail
        // after "::" in the signal below; the three must match. The null world name selects the
        // page's default script world.
        webkit_user_content_manager_register_script_message_handler(manager, "ping", nullptr);
        webkit_user_content_manager_register_script_message_handler(manager, "done", nullptr);
        // The unary plus turns the captureless lambda into a plain function pointer, which
        // G_CALLBACK can cast. The object reaches the lambda as the signal's user data.
        g_signal_connect(manager, "script-message-received::ping",
                         G_CALLBACK(+[](WebKitUserContentManager*, JSCValue* value, BareModern* self) {
                             g_free(jsc_value_to_json(value, 0));  // the body is read, as ours reads it
                             webkit_web_view_evaluate_javascript(self->view, "pong()", -1, nullptr, nullptr, nullptr,
                                                                 nullptr, nullptr);
                         }),
                         this);
        g_signal_connect(manager, "script-message-received::done",
                         G_CALLBACK(+[](WebKitUserContentManager*, JSCValue*, BareModern* self) { self->done = true; }),
                         this);
        // load-changed fires at several stages of a load; only the finished stage means that the
        // page's script has run and start() exists.
        g_signal_connect(view, "load-changed", G_CALLBACK(+[](WebKitWebView*, WebKitLoadEvent event, BareModern* self) {
                             if (event == WEBKIT_LOAD_FINISHED) self->loaded = true;
                         }),
                         this);
    }
};

// Direct, legacy: a document-start script whose postMessage is a synchronous request to a scheme.
struct BareLegacy {
    // Declared before view for the same reason as in BareModern: the view's initialiser reads it.
    WebKitUserContentManager* manager = webkit_user_content_manager_new();
    WebKitWebView* view = makeBareWebView(manager);
    bool loaded = false;

    BareLegacy() {
        WebKitWebContext* context = webkit_web_context_get_default();
        // The view is made without a context of its own and so uses the default one, which is why
        // the scheme is registered there.
        webkit_web_context_register_uri_scheme(
            context, "rawbridge",
            [](WebKitURISchemeRequest* request, gpointer) {
                GInputStream* body = webkit_uri_scheme_request_get_http_body(request);
                char buffer[4096];
                if (body) {
                    // Reads until the end of the body (0) or an error (-1). The bytes are dropped
                    // because the reply does not depend on them.
                    while (g_input_stream_read(body, buffer, sizeof buffer, nullptr, nullptr) > 0) {}
                    g_object_unref(body);
                }
                // The memory stream does not copy the bytes and gets no function to free them, so
                // they must outlive this call; static storage sees to that. The length 1 leaves
                // out the terminating null, and JSON.parse turns the text into the number 1.
                static const char reply[] = "1";
                GInputStream* stream = g_memory_input_stream_new_from_data(reply, 1, nullptr);
                WebKitURISchemeResponse* response = webkit_uri_scheme_response_new(stream, 1);
                SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
                // The page is loaded without a base URI, so its request to the scheme is
                // cross-origin. Without this header the script could not read responseText.
                soup_message_headers_append(headers, "Access-Control-Allow-Origin", "*");
                // The response takes ownership of the headers, so they are not released here,
                // unlike the response and the stream below.
                webkit_uri_scheme_response_set_http_headers(response, headers);
                webkit_uri_scheme_response_set_content_type(response, "application/json");
                webkit_uri_scheme_request_finish_with_response(request, response);
                g_object_unref(response);
                g_object_unref(stream);
            },
            nullptr, nullptr);
        // Goes with the Allow-Origin header above: WebKit has to treat the scheme as one that
        // takes part in CORS before a page of another origin can request it.
        webkit_security_manager_register_uri_scheme_as_cors_enabled(webkit_web_context_get_security_manager(context),
                                                                    "rawbridge");
        // Injected at document start so that runner exists before the page's own script can use
        // it. The false passed to open() makes the request synchronous: send() blocks the page
        // until the scheme handler has answered, which lets postMessage return the reply.
        WebKitUserScript* script = webkit_user_script_new(
            "window.runner = { postMessage: function (body) { var r = new XMLHttpRequest();"
            " r.open('POST', 'rawbridge://engine/runner', false); r.send(JSON.stringify(body));"
            " return JSON.parse(r.responseText); } };",
            WEBKIT_USER_CONTENT_INJECT_TOP_FRAME, WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr);
        webkit_user_content_manager_add_script(manager, script);
        // The manager holds its own reference to the script, so the one from
        // webkit_user_script_new is given up here.
        webkit_user_script_unref(script);
        g_signal_connect(view, "load-changed", G_CALLBACK(+[](WebKitWebView*, WebKitLoadEvent event, BareLegacy* self) {
                             if (event == WEBKIT_LOAD_FINISHED) self->loaded = true;
                         }),
                         this);
    }
};

// Evaluates script on a raw view and waits for its string result.
std::string evaluateBare(WebKitWebView* view, const char* script) {
    // Filled in by the completion callback and polled by the loop below. text stays empty when the
    // script throws or gives no result in time, so the caller's comparison with "done" fails.
    struct Outcome {
        bool done = false;
        std::string text;
    } outcome;
    webkit_web_view_evaluate_javascript(
        view, script, -1, nullptr, nullptr, nullptr,
        [](GObject* source, GAsyncResult* result, gpointer data) {
            auto* outcome = static_cast<Outcome*>(data);
            // Null when the evaluation failed, for example because the script threw. done is still
            // set in that case, so the wait ends at once instead of running into the timeout.
            JSCValue* value = webkit_web_view_evaluate_javascript_finish(WEBKIT_WEB_VIEW(source), result, nullptr);
            if (value) {
                char* text = jsc_value_to_string(value);
                outcome->text = text;
                g_free(text);
                g_object_unref(value);
            }
            outcome->done = true;
        },
        &outcome);
    // Running the main context does more than wait for the result: the page's synchronous requests
    // are answered by the scheme handler on this same context. A plain blocking wait here would
    // leave start() stuck on its first request.
    runUntil([&] { return outcome.done; });
    return outcome.text;
}

}  // namespace

// Sets up four pages, two engines of ours and two raw views, waits for them to load, then compares
// them in pairs. Returns false when a page does not load in time or a sample fails.
bool benchRoundTrips(int samples) {
    std::shared_ptr<EngineProvider> provider = EngineProvider::shared();
    auto pinger = std::make_shared<Pinger>();
    std::shared_ptr<ModernWebEngine> modern = provider->makeModernEngine(*provider->makeModernConfiguration());
    modern->setNavigationDelegate(pinger);
    // One object receives both messages and the navigation callback, so the samples need to watch
    // only pinger.
    modern->addScriptMessageHandler(pinger, "ping");
    modern->addScriptMessageHandler(pinger, "done");
    modern->loadHTMLString(modernPage(), std::nullopt);

    BareModern bareModern;
    webkit_web_view_load_html(bareModern.view, modernPage().c_str(), nullptr);

    auto replier = std::make_shared<Replier>();
    std::shared_ptr<LegacyWebEngine> legacy = provider->makeLegacyEngine();
    legacy->setFrameLoadDelegate(replier);
    // The name must be the global that legacyPage() calls, and it is set before the page is
    // loaded.
    legacy->setWindowScriptObjectValue(replier, "runner");
    legacy->loadHTMLString(legacyPage(), std::nullopt);

    BareLegacy bareLegacy;
    webkit_web_view_load_html(bareLegacy.view, legacyPage().c_str(), nullptr);

    // The four loads proceed side by side under one 60 second limit, and they end before the first
    // sample, so loading is not part of the measured times.
    if (!runUntil([&] { return pinger->finished && bareModern.loaded && replier->finished && bareLegacy.loaded; }))
        return false;

    const std::string what = std::to_string(RoundTrips) + " round trips page -> native -> page";
    // compare() takes its last variant as the base of the ratios, so the direct form has to come
    // second.
    bool ok = compare("modern: " + what,
                      {{"ours (message handler, evaluateJavaScript)",
                        [&] {
                            // runUntil tests the condition before it runs the context, so a flag
                            // left true would end the sample before a single trip was made.
                            pinger->done = false;
                            modern->evaluateJavaScript("start()", nullptr);
                            return runUntil([&] { return pinger->done; });
                        }},
                       {"WebKitGTK direct",
                        [&] {
                            bareModern.done = false;
                            webkit_web_view_evaluate_javascript(bareModern.view, "start()", -1, nullptr, nullptr,
                                                                nullptr, nullptr, nullptr);
                            return runUntil([&] { return bareModern.done; });
                        }}},
                      samples);
    // Skipped when the modern comparison failed. No flag is needed here, as the returned string
    // already tells that the loop has ended and whether its last reply was right.
    ok = ok && compare("legacy: " + what,
                       {{"ours (page global, synchronous bridge)",
                         [&] { return legacy->stringByEvaluatingJavaScriptFromString("start()") == "done"; }},
                        {"WebKitGTK direct (synchronous request to a scheme)",
                         [&] { return evaluateBare(bareLegacy.view, "start()") == "done"; }}},
                       samples);
    return ok;
}

}  // namespace qv::web::bench
