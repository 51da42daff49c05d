/*
 * Turns a WebKitGTK view into the legacy engine, with blocking script evaluation, window globals
 * that answer at once, and delegates told of loads, failures and policy questions. A global's
 * postMessage sends a synchronous POST to the bridge scheme; startSchemeRequest() hands it to
 * answerBridgeRequest(), which calls the script object and sends its reply back as JSON. The page
 * trust's secret ties these requests and the frame load reports to pages the engine loaded, so the
 * injected script is rebuilt whenever the secret or the set of globals changes. The view's signals
 * arrive through the base class, and everything here shares the main loop, which an evaluation
 * runs while it waits.
 */
#include "WebKitLegacyEngine.h"

#include <algorithm>
#include <chrono>

#include "EngineSchemes.h"
#include "EngineView.h"
#include "WebKitSchemeTask.h"
#include "qv/foundation/JSON.h"
#include "qv/foundation/ProcessLog.h"
#include "qv/foundation/URL.h"
#include "qv/web/URLProtocol.h"

namespace qv::web::webkit {

namespace {

constexpr const char* BridgeScheme = "qvbridge";
// The text of frameLoadReporter() spells this name out as well, so the two must change together.
constexpr const char* FrameLoadedMessage = "qvFrameLoaded";
// A synchronous evaluation waits this long for a web process that does not answer.
constexpr auto EvaluationTimeout = std::chrono::seconds(20);

// The legacy engine's text of a result: strings unchanged, undefined and null as "", anything
// else as the page converts it.
std::string textOf(JSCValue* value) {
    // A null pointer counts as no result. Other values follow JavaScript's own conversion: 42
    // gives "42", false gives "false" and [1, 2] gives "1,2".
    if (value == nullptr || jsc_value_is_undefined(value) || jsc_value_is_null(value)) return "";
    glib::GUniquePtr<char> text(jsc_value_to_string(value));
    return text ? std::string(text.get()) : "";
}

// Reports each finished load of a frame of the page (its iframes' load events, seen from the top
// frame, where no frame of another origin can post for it); the main frame's own finished load
// comes from the view's load signal. Messages carry the page's secret.
std::string frameLoadReporter(const std::string& secret) {
    // The listener captures (the last argument, true) because load events do not bubble up from a
    // frame element. Reading a frame's location gives its real address after redirects, but throws
    // for a frame of another origin; the report then keeps the src attribute. post is bound at the
    // start, so a later change of relay.postMessage by the page does not affect it.
    return "(function (secret) {\n"
           "    var relay = window.webkit && window.webkit.messageHandlers && "
           "window.webkit.messageHandlers.qvFrameLoaded;\n"
           "    if (!relay) return;\n"
           "    var post = relay.postMessage.bind(relay);\n"
           "    document.addEventListener('load', function (event) {\n"
           "        var frame = event.target;\n"
           "        if (!frame || (frame.tagName !== 'IFRAME' && frame.tagName !== 'FRAME')) return;\n"
           "        var url = frame.src || 'about:blank';\n"
           "        try { url = String(frame.contentWindow.location.href); } catch (e) {}\n"
           "        post({ secret: secret, url: url });\n"
           "    }, true);\n"
           "})(" +
           foundation::javaScriptStringLiteral(secret) + ");\n";
}

}  // namespace

WebKitLegacyEngine::WebKitLegacyEngine(std::function<std::shared_ptr<TrustDatabase>()> trustDatabase)
    : myTrustDatabase(std::move(trustDatabase)) {
    // Registered before willLoad(), which skips this scheme, and with CORS enabled, because the
    // pages that call the bridge have origins other than its own.
    registerScheme(BridgeScheme, true);
    willLoad();
    WebKitWebView* view = myPage.webView();
    myView = EngineView::make(view);
    setSchemeClient(view, this);
    connectViewSignals();
    webkit_user_content_manager_register_script_message_handler(myPage.contentManager(), FrameLoadedMessage, nullptr);
    g_signal_connect(myPage.contentManager(), (std::string("script-message-received::") + FrameLoadedMessage).c_str(),
                     G_CALLBACK(subframeLoaded), this);
    // Puts the script in place before the first load, if the page trust already has a secret to
    // give.
    rebuildUserScripts();
}

// The view and the handlers hold the engine as a bare pointer, and these GObjects can outlive it
// while someone else holds a reference. Handlers were connected on three objects, the view, its
// history list and the content manager, so each needs its own disconnect.
WebKitLegacyEngine::~WebKitLegacyEngine() {
    setSchemeClient(myPage.webView(), nullptr);
    g_signal_handlers_disconnect_by_data(myPage.webView(), this);
    g_signal_handlers_disconnect_by_data(webkit_web_view_get_back_forward_list(myPage.webView()), this);
    g_signal_handlers_disconnect_by_data(myPage.contentManager(), this);
}

// Runs before each load, so protocols registered since the last one work in the next page.
// Repeated calls are cheap, since registerScheme() ignores a scheme it already knows.
void WebKitLegacyEngine::willLoad() {
    for (const std::string& scheme : URLProtocol::registeredSchemes()) {
        if (scheme != BridgeScheme && !isEngineScheme(scheme)) registerScheme(scheme, false, true);
    }
}

std::string WebKitLegacyEngine::stringByEvaluatingJavaScriptFromString_impl(const std::string& script) {
    // The page is blocked in this very call's postMessage: it could not answer before the timeout.
    if (myBridgeDepth > 0) {
        foundation::log("WebView: a synchronous script from inside a page global's postMessage is refused");
        return "";
    }
    // Shared with the completion, which may come after a timeout gave up waiting.
    struct Outcome {
        bool done = false;
        std::string text;
    };
    // The completion owns a share of the outcome, so a late answer writes to live memory and is
    // simply dropped.
    auto outcome = std::make_shared<Outcome>();
    myPage.evaluate(script, [outcome](JSCValue* value, const GError*) {
        outcome->text = textOf(value);
        outcome->done = true;
    });
    // Iterating the default context runs other main-loop work as well: delegates, scheme requests
    // and signal handlers may be called before this method returns.
    const auto deadline = std::chrono::steady_clock::now() + EvaluationTimeout;
    while (!outcome->done && std::chrono::steady_clock::now() < deadline) g_main_context_iteration(nullptr, TRUE);
    // A timeout gives "", the same as a script whose result is undefined or null, so callers
    // cannot tell the two apart.
    return outcome->done ? outcome->text : std::string();
}

// The token in the bridge URL is the page's secret (WebKitPageTrust): new for every page the
// engine loads, and held by no other page.
std::string WebKitLegacyEngine::globalDefinition(const std::string& key, const std::string& secret) const {
    const std::string url =
        std::string(BridgeScheme) + "://engine/" + secret + "/" + foundation::URL::percentEncoded(key);
    // The request is synchronous (the false given to open), which is what lets postMessage return
    // the reply. An undefined body is sent as null, since JSON.stringify(undefined) gives no text.
    // The property is configurable so that it can be defined again, and deleted by
    // removeWindowScriptObjectValue_impl().
    return "(function () {\n"
           "    var url = " +
           foundation::javaScriptStringLiteral(url) +
           ";\n"
           "    var global = { postMessage: function (body) {\n"
           "        var request = new XMLHttpRequest();\n"
           "        request.open('POST', url, false);\n"
           "        request.send(JSON.stringify(body === undefined ? null : body));\n"
           "        return request.status === 200 && request.responseText ? JSON.parse(request.responseText) : "
           "undefined;\n"
           "    } };\n"
           "    Object.defineProperty(window, " +
           foundation::javaScriptStringLiteral(key) +
           ", { value: global, configurable: true, writable: true });\n"
           "})();\n";
}

// The reporter and each global's URL contain the secret, so a new one means making the whole
// script again.
void WebKitLegacyEngine::pageSecretChanged() { rebuildUserScripts(); }

// One top-frame script: a page without the secret gets neither the globals nor the reports.
void WebKitLegacyEngine::rebuildUserScripts() {
    // This clears every script on the content manager, so whatever later pages need must be added
    // again below. It comes before the check for an empty secret so that no script with an old
    // secret stays behind.
    webkit_user_content_manager_remove_all_scripts(myPage.contentManager());
    const std::string& secret = myTrust->upcomingSecret();
    if (secret.empty()) return;
    std::string script = frameLoadReporter(secret);
    for (const std::string& key : myGlobals) script += globalDefinition(key, secret);
    myPage.addUserScript(script, false, true);
}

void WebKitLegacyEngine::setWindowScriptObjectValue_impl(const std::string& key, bool isNew) {
    if (!isNew) return;  // the page's global already calls whatever object is set now
    myGlobals.push_back(key);
    rebuildUserScripts();  // for the pages to come
    if (const std::string& secret = myTrust->committedSecret(); !secret.empty())  // for this one, when trusted
        myPage.evaluate(globalDefinition(key, secret), std::function<void(JSCValue*, const GError*)>());
}

void WebKitLegacyEngine::removeWindowScriptObjectValue_impl(const std::string& key, bool existed) {
    if (!existed) return;
    // The key must leave the list before the rebuild, or later pages would get the global again.
    // The evaluation after it removes the global from the page already loaded.
    std::erase(myGlobals, key);
    rebuildUserScripts();
    myPage.evaluate("delete window[" + foundation::javaScriptStringLiteral(key) + "];",
                    std::function<void(JSCValue*, const GError*)>());
}

void WebKitLegacyEngine::startSchemeRequest(WebKitURISchemeRequest* request) {
    // Bridge requests come first because they prove themselves by the secret in their path; loads
    // of other schemes must pass the page trust's check on their URL instead.
    if (g_strcmp0(webkit_uri_scheme_request_get_scheme(request), BridgeScheme) == 0) {
        answerBridgeRequest(request);
        return;
    }
    if (refusedSchemeRequest(request)) return;
    if (std::shared_ptr<WebKitSchemeTask> task = WebKitSchemeTask::make(request)) {
        startProtocolLoad(task);
        return;
    }
    glib::GUniquePtr<GError> error(
        g_error_new_literal(WEBKIT_NETWORK_ERROR, WEBKIT_NETWORK_ERROR_FAILED, "the URL does not parse"));
    webkit_uri_scheme_request_finish_error(request, error.get());
}

void WebKitLegacyEngine::answerBridgeRequest(WebKitURISchemeRequest* request) {
    std::shared_ptr<WebKitSchemeTask> task = WebKitSchemeTask::make(request);
    if (!task) return;                                      // dropped unanswered, so it fails
    const std::string path = task->request().url().path();  // "/<token>/<key>"
    // The search starts at 1 to skip the leading slash. For "/s1/app" slash is 3, so the token is
    // the 2 characters "s1" and the key is what follows, "app".
    const std::size_t slash = path.find('/', 1);
    if (path.empty() || slash == std::string::npos || !myTrust->acceptsSecret(path.substr(1, slash - 1))) {
        task->didFailWithError(core::Error("qv.web.bridge", 403, "not this engine's bridge"));
        return;
    }
    const core::Data& body = task->request().HTTPBody();
    // A count rather than a flag, since a script object may run the main loop and let another
    // bridge request in. While it is above zero, stringByEvaluatingJavaScriptFromString_impl()
    // refuses to run.
    ++myBridgeDepth;
    core::Value reply = callWindowScriptObject(
        path.substr(slash + 1), std::string_view(reinterpret_cast<const char*>(body.data()), body.size()));
    --myBridgeDepth;
    // A reply that cannot be written as JSON becomes "null", which the page's JSON.parse turns
    // into null.
    const std::string json = foundation::writeJSONString(reply).value_or("null");
    // The page's origin differs from the bridge's, so without the allow-origin header the script
    // could not read the reply.
    task->didReceiveResponse(
        URLResponse::HTTPResponse(task->request().url(), 200, "HTTP/1.1",
                                  {{"Content-Type", "application/json"}, {"Access-Control-Allow-Origin", "*"}}));
    task->didReceiveData(core::ByteView(reinterpret_cast<const std::uint8_t*>(json.data()), json.size()));
    task->didFinish();
}

void WebKitLegacyEngine::loadEvent(WebKitLoadEvent event) {
    switch (event) {
        case WEBKIT_LOAD_STARTED:
            // Cleared for each load. WebKit reports a load as finished even after it failed, so
            // loadFailed() sets this flag and the finished case then stays silent; the frame load
            // delegate hears of a failure or a finish, not both.
            myFailed = false;
            break;
        case WEBKIT_LOAD_COMMITTED: {
            std::shared_ptr<ResourceLoadDelegate> delegate = resourceLoadDelegate();
            // The trust is only fetched when a delegate can receive it. A page without one, such
            // as a page over plain HTTP, raises no challenge.
            std::shared_ptr<ServerTrust> trust = delegate ? myPage.serverTrust(myTrustDatabase()) : nullptr;
            if (!trust) break;
            std::optional<foundation::URL> url = foundation::URL::URLWithString(URL().value_or(""));
            AuthenticationChallenge challenge{url && url->host() ? *url->host() : "",
                                              url && url->port() ? *url->port() : 443,
                                              NSURLAuthenticationMethodServerTrust, std::move(trust)};
            delegate->webViewResourceDidReceiveAuthenticationChallenge(*this, 0, challenge, currentDataSource());
            break;
        }
        case WEBKIT_LOAD_FINISHED:
            if (myFailed) break;
            if (std::shared_ptr<FrameLoadDelegate> delegate = frameLoadDelegate())
                delegate->webViewDidFinishLoadForFrame(*this, WebFrame{URL().value_or(""), true});
            break;
        case WEBKIT_LOAD_REDIRECTED:
            break;
    }
}

void WebKitLegacyEngine::loadFailed(const char* uri, const GError* error) {
    myFailed = true;
    if (std::shared_ptr<FrameLoadDelegate> delegate = frameLoadDelegate())
        delegate->webViewDidFailLoadWithError(*this, errorOf(error), WebFrame{uri ? uri : "", true});
}

// True tells the base class that the listener will answer the decision, possibly later. Without a
// delegate it is false, and the base class lets WebKit's default apply and informs the page trust
// itself.
bool WebKitLegacyEngine::navigationQuestion(WebKitPolicyDecision* decision) {
    std::shared_ptr<PolicyDelegate> delegate = policyDelegate();
    if (!delegate) return false;
    NavigationAction action = navigationActionOf(decision);
    delegate->webViewDecidePolicyForNavigationAction(*this, action, action.request, WebFrame{URL().value_or(""), true},
                                                     std::make_shared<PolicyDecisionListener>(decider(decision)));
    return true;
}

void WebKitLegacyEngine::newWindowQuestion(WebKitNavigationAction* native) {
    std::shared_ptr<PolicyDelegate> delegate = policyDelegate();
    if (!delegate) return;
    NavigationAction action = navigationActionOf(native, true);
    const char* frameName = webkit_navigation_action_get_frame_name(native);
    // The listener ignores the answer: the base class's "create" handler returns no widget
    // whatever the delegate chooses.
    delegate->webViewDecidePolicyForNewWindowAction(*this, action, action.request, frameName ? frameName : "",
                                                    std::make_shared<PolicyDecisionListener>([](NavigationPolicy) {}));
}

void WebKitLegacyEngine::subframeLoaded(WebKitUserContentManager*, JSCValue* value, WebKitLegacyEngine* engine) {
    if (!jsc_value_is_object(value)) return;
    glib::GObjectPtr<JSCValue> secret(jsc_value_object_get_property(value, "secret"));
    glib::GObjectPtr<JSCValue> url(jsc_value_object_get_property(value, "url"));
    // Scripts of the page can post to this handler too, so a message without an accepted secret is
    // dropped. The secret must be a string before it is compared, as textOf() would convert other
    // values.
    if (!secret || !jsc_value_is_string(secret.get()) || !engine->myTrust->acceptsSecret(textOf(secret.get()))) return;
    // A message without a url gives an undefined value here, which textOf() turns into "". The
    // false marks a frame other than the main one, whose finish is reported by loadEvent().
    if (std::shared_ptr<FrameLoadDelegate> delegate = engine->frameLoadDelegate())
        delegate->webViewDidFinishLoadForFrame(*engine, WebFrame{textOf(url.get()), false});
}

}  // namespace qv::web::webkit
