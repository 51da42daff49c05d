/*
 * Drives one WebKitGTK view for a configuration and a navigation delegate. The constructor
 * connects scheme handling, the view's signals and the script relay, and the destructor takes them
 * off again. A page's message goes through the injected script to relayed(), which compares its
 * secret before delivering it under the name it carries. Load signals pass through loadEvent() and
 * loadFailed(), which share a navigation counter and two flags to pick the delegate call. Scheme
 * requests become tasks for the configuration's handlers.
 */
#include "WebKitModernEngine.h"

#include "EngineView.h"
#include "WebKitSchemeTask.h"
#include "qv/foundation/JSON.h"

namespace qv::web::webkit {

namespace {

// Pages post through one native handler, the relay. WebKit shows a registered handler to every
// frame and does not say which one posted, so no handler name of the engine's is registered
// with WebKit: a top-frame-only script makes window.webkit.messageHandlers.<any name> post
// through the relay with the page's secret (WebKitPageTrust), and the native side hands a
// message whose secret is the committed page's to the handler of that name. A subframe, or a
// page the engine did not load, can reach the relay but holds no secret that is valid.
constexpr const char* RelayName = "__qvRelay";

// The secret is passed as a string literal to a function run at once, so it lives in that
// function's scope and not in a page global. The native post is bound before messageHandlers is
// replaced, since the relay can't be looked up by name afterwards. For example,
// messageHandlers.log.postMessage(5) posts the secret with name "log" and body 5. The proxy
// answers for any string name, registered or not.
std::string relayScript(const std::string& secret) {
    return R"((function (secret) {
    var own = window.webkit && window.webkit.messageHandlers;
    if (!own || !own.__qvRelay) return;
    var relay = own.__qvRelay;
    var post = relay.postMessage.bind(relay);
    var handlers = new Proxy({}, {
        get: function (target, name) {
            if (typeof name !== 'string') return undefined;
            return { postMessage: function (body) { post({ secret: secret, name: name, body: body }); } };
        }
    });
    try {
        Object.defineProperty(window.webkit, 'messageHandlers', { value: handlers, configurable: false });
        // The engine hands out window.webkit as a wrapper it may collect when no script holds
        // it, and makes a new one without the handlers above on the next use: the page holds it.
        Object.defineProperty(window, '__qvWebKitNamespace', { value: window.webkit, configurable: false });
    } catch (e) {}
})()" + foundation::javaScriptStringLiteral(secret) +
           ");";
}

// A missing property arrives as undefined, which is not a string, so it reads as "" just like a
// number or an object would. Callers treat "" as absent.
std::string stringProperty(JSCValue* object, const char* name) {
    glib::GObjectPtr<JSCValue> value(jsc_value_object_get_property(object, name));
    if (!value || !jsc_value_is_string(value.get())) return "";
    glib::GUniquePtr<char> text(jsc_value_to_string(value.get()));
    return text ? std::string(text.get()) : "";
}

}  // namespace

WebKitModernEngine::WebKitModernEngine(ModernConfiguration configuration,
                                       std::function<std::shared_ptr<TrustDatabase>()> trustDatabase)
    : WebKitEngine(std::move(configuration)), myTrustDatabase(std::move(trustDatabase)) {
    // The parameter hides the accessor of the same name and has already been moved from, so this->
    // is needed to read the stored configuration.
    for (const auto& [scheme, handler] : this->configuration().urlSchemeHandlers()) registerScheme(scheme, false, true);
    WebKitWebView* view = myPage.webView();
    myView = EngineView::make(view);
    setSchemeClient(view, this);
    connectViewSignals();
    webkit_user_content_manager_register_script_message_handler(myPage.contentManager(), RelayName, nullptr);
    // The detail after "::" limits the signal to the relay's messages. The engine pointer given as
    // data is also the key by which the destructor disconnects.
    g_signal_connect(myPage.contentManager(), (std::string("script-message-received::") + RelayName).c_str(),
                     G_CALLBACK(relayed), this);
    pageSecretChanged();
}

// The secret is part of the script's source, so a new secret needs a new script, and the old one
// must go or both would run. This clears every script in the manager, including any added
// elsewhere. The script goes to the top frame only, to keep the secret from subframes, and at
// document start, so the page's own scripts already find the handlers.
void WebKitModernEngine::pageSecretChanged() {
    webkit_user_content_manager_remove_all_scripts(myPage.contentManager());
    myPage.addUserScript(relayScript(myTrust->upcomingSecret()), false, true);
}

// Any frame can call the relay with any value, so the shape and the secret are checked before the
// name and body are read. What fails a check is dropped without a reply to the page.
void WebKitModernEngine::relayed(WebKitUserContentManager*, JSCValue* message, WebKitModernEngine* engine) {
    if (!jsc_value_is_object(message)) return;
    if (!engine->myTrust->acceptsSecret(stringProperty(message, "secret"))) return;
    const std::string name = stringProperty(message, "name");
    if (name.empty()) return;
    // The body travels as JSON text: an object with a = 1 arrives as {"a":1}, and an undefined or
    // absent body as "null".
    glib::GObjectPtr<JSCValue> body(jsc_value_object_get_property(message, "body"));
    engine->deliverScriptMessage(ScriptMessage{name, jsonOfValue(body.get()), true});
}

// The view can outlive the engine while a window shows it, so each place that holds the raw engine
// pointer has to let go of it here, before the members are destroyed.
WebKitModernEngine::~WebKitModernEngine() {
    WebKitWebView* view = myPage.webView();
    setSchemeClient(view, nullptr);
    g_signal_handlers_disconnect_by_data(view, this);
    g_signal_handlers_disconnect_by_data(webkit_web_view_get_back_forward_list(view), this);
    g_signal_handlers_disconnect_by_data(myPage.contentManager(), this);
    webkit_user_content_manager_unregister_script_message_handler(myPage.contentManager(), RelayName, nullptr);
}

void WebKitModernEngine::evaluateJavaScript_impl(const std::string& script,
                                                 std::function<void(core::Result<core::Value>)> completion) {
    myPage.evaluate(script, std::move(completion));
}

// The database is asked for at each call and not kept, so the trust is evaluated against the one
// current at that moment.
std::shared_ptr<ServerTrust> WebKitModernEngine::serverTrust_impl() const {
    return myPage.serverTrust(myTrustDatabase());
}

// Names live on the native side only (see the relay).
void WebKitModernEngine::addScriptMessageHandler_impl(const std::string&) {}
void WebKitModernEngine::removeScriptMessageHandler_impl(const std::string&, bool) {}

void WebKitModernEngine::startSchemeRequest(WebKitURISchemeRequest* request) {
    if (refusedSchemeRequest(request)) return;
    std::shared_ptr<URLSchemeHandler> handler =
        configuration().urlSchemeHandlerForURLScheme(webkit_uri_scheme_request_get_scheme(request));
    std::shared_ptr<WebKitSchemeTask> task = handler ? WebKitSchemeTask::make(request) : nullptr;
    if (!task) {
        // A missing handler and a task that could not be made end alike. The request has to be
        // finished even then, or the load would keep waiting for an answer.
        glib::GUniquePtr<GError> error(
            g_error_new_literal(WEBKIT_NETWORK_ERROR, WEBKIT_NETWORK_ERROR_UNKNOWN_PROTOCOL, "no handler for the URL"));
        webkit_uri_scheme_request_finish_error(request, error.get());
        return;
    }
    handler->webViewStartURLSchemeTask(*this, task);
}

// The identifier ties the calls of one load together; the URL is the view's at the moment of the
// call, so it can differ between them, for instance after a redirect.
Navigation WebKitModernEngine::currentNavigation() const {
    return Navigation{myNavigationIdentifier, URL().value_or("")};
}

// The flags change even without a delegate, so one set in the middle of a load still gets the
// right calls. The local shared pointer keeps the delegate alive if it is replaced during its own
// call.
void WebKitModernEngine::loadEvent(WebKitLoadEvent event) {
    std::shared_ptr<NavigationDelegate> delegate = navigationDelegate();
    switch (event) {
        case WEBKIT_LOAD_STARTED:
            ++myNavigationIdentifier;
            myCommitted = false;
            myFailed = false;
            if (delegate) delegate->webViewDidStartProvisionalNavigation(*this, currentNavigation());
            break;
        case WEBKIT_LOAD_COMMITTED:
            myCommitted = true;
            if (delegate) delegate->webViewDidCommitNavigation(*this, currentNavigation());
            break;
        case WEBKIT_LOAD_FINISHED:
            // WebKit ends a failed load with "finished" too; the failure was the navigation's end.
            if (delegate && !myFailed) delegate->webViewDidFinishNavigation(*this, currentNavigation());
            break;
        case WEBKIT_LOAD_REDIRECTED:
            break;
    }
}

// Takes the failing address from the signal, as the view's own URL may be another page's. With
// navigation 3 started but not committed, the delegate gets a provisional failure for 3; once
// committed, a plain failure. The flag is set before the delegate check so that the "finished"
// that follows stays silent in either case.
void WebKitModernEngine::loadFailed(const char* uri, const GError* error) {
    myFailed = true;
    std::shared_ptr<NavigationDelegate> delegate = navigationDelegate();
    if (!delegate) return;
    const Navigation navigation{myNavigationIdentifier, uri ? uri : ""};
    if (myCommitted)
        delegate->webViewDidFailNavigation(*this, navigation, errorOf(error));
    else
        delegate->webViewDidFailProvisionalNavigation(*this, navigation, errorOf(error));
}

// True means that the delegate has been asked, not that it has answered: it may keep the decider
// and call it later.
bool WebKitModernEngine::navigationQuestion(WebKitPolicyDecision* decision) {
    std::shared_ptr<NavigationDelegate> delegate = navigationDelegate();
    if (!delegate) return false;
    delegate->webViewDecidePolicyForNavigationAction(*this, navigationActionOf(decision), decider(decision));
    return true;
}

// The delegate only learns of the request here; its answer goes to an empty function and has no
// effect.
void WebKitModernEngine::newWindowQuestion(WebKitNavigationAction* action) {
    if (std::shared_ptr<NavigationDelegate> delegate = navigationDelegate())
        delegate->webViewDecidePolicyForNavigationAction(*this, navigationActionOf(action, true),
                                                         [](NavigationPolicy) {});
}

}  // namespace qv::web::webkit
