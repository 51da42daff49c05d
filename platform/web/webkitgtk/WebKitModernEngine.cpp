/*
 * Drives a WebKitGTK view for the modern delegates, script message handlers and URL scheme
 * handlers. Page messages arrive in two ways, through a channel registered for their name or
 * through the relay, and both end in deliverScriptMessage. Load signals are turned into navigation
 * callbacks with the help of three fields: the identifier of the latest started load, whether it
 * committed, and whether it failed. Scheme requests are matched to the handlers in the
 * configuration. Channels and signal handlers hold raw pointers to the engine, so the destructor
 * takes them down first.
 */
#include "WebKitModernEngine.h"

#include "EngineView.h"
#include "WebKitSchemeTask.h"

namespace qv::web::webkit {

namespace {

// The relay: a handler registered before any page, for messages to names the page does not
// have yet. A handler added as a navigation commits reaches the web process only after the page's
// first scripts may have run; their messages to its name go by the relay, which the native side
// hands to the handler of that name (by then added). Names never added are dropped, as posts to
// an unknown name are.
constexpr const char* RelayName = "__qvRelay";
// The proxy looks a name up at every access, so posts go directly once the real handler is there.
// Until then, messageHandlers.ready.postMessage(5) sends { name: "ready", body: 5 } to the relay.
// Symbols and the relay's own name pass through untouched. Where the relay is not present, the
// script changes nothing.
constexpr const char* RelayScript = R"((function () {
    var own = window.webkit && window.webkit.messageHandlers;
    if (!own || !own.__qvRelay) return;
    var relay = own.__qvRelay;
    var handlers = new Proxy(own, {
        get: function (target, name) {
            var handler = target[name];
            if (handler || typeof name !== 'string' || name === '__qvRelay') return handler;
            return { postMessage: function (body) { relay.postMessage({ name: name, body: body }); } };
        }
    });
    try {
        Object.defineProperty(window.webkit, 'messageHandlers', { value: handlers, configurable: true });
    } catch (e) {}
})();)";

}  // namespace

// One registered message name: its signal connection on the content manager.
struct WebKitModernEngine::MessageChannel {
    // Not owned: the engine owns its channels and disconnects them before it goes.
    WebKitModernEngine* engine;
    std::string name;
    // The connection id, needed because this handler's data is the channel and a disconnect by
    // engine pointer would not find it.
    gulong handler = 0;

    static void received(WebKitUserContentManager*, JSCValue* value, MessageChannel* channel) {
        channel->engine->deliverScriptMessage(ScriptMessage{channel->name, jsonOfValue(value), true});
    }
};

WebKitModernEngine::WebKitModernEngine(ModernConfiguration configuration,
                                       std::function<std::shared_ptr<TrustDatabase>()> trustDatabase)
    : WebKitEngine(std::move(configuration)), myTrustDatabase(std::move(trustDatabase)) {
    // Takes the schemes that the configuration holds at construction, before any page can ask for
    // them.
    for (const auto& [scheme, handler] : this->configuration().urlSchemeHandlers()) registerScheme(scheme);
    WebKitWebView* view = myPage.webView();
    myView = EngineView::make(view);
    setSchemeClient(view, this);
    connectViewSignals();
    // Registered before the relay script is added, since the script gives up when it finds no
    // relay handler.
    webkit_user_content_manager_register_script_message_handler(myPage.contentManager(), RelayName, nullptr);
    g_signal_connect(myPage.contentManager(), (std::string("script-message-received::") + RelayName).c_str(),
                     G_CALLBACK(relayed), this);
    myPage.addUserScript(RelayScript, true, true);
}

// The page chooses what it posts, so the shape is checked here: a message that is not an object,
// or whose name is not a string, is dropped.
void WebKitModernEngine::relayed(WebKitUserContentManager*, JSCValue* message, WebKitModernEngine* engine) {
    if (!jsc_value_is_object(message)) return;
    // The getter returns a new reference, which the smart pointer releases.
    glib::GObjectPtr<JSCValue> name(jsc_value_object_get_property(message, "name"));
    glib::GObjectPtr<JSCValue> body(jsc_value_object_get_property(message, "body"));
    if (!name || !jsc_value_is_string(name.get())) return;
    glib::GUniquePtr<char> text(jsc_value_to_string(name.get()));
    engine->deliverScriptMessage(ScriptMessage{text.get(), jsonOfValue(body.get()), true});
}

WebKitModernEngine::~WebKitModernEngine() {
    WebKitWebView* view = myPage.webView();
    setSchemeClient(view, nullptr);
    g_signal_handlers_disconnect_by_data(view, this);
    g_signal_handlers_disconnect_by_data(myPage.contentManager(), this);
    // These connections carry the channel as their data, so the two calls above leave them in
    // place. They must go before myChannels is destroyed, or a signal could reach a freed channel.
    for (auto& [name, channel] : myChannels) {
        g_signal_handler_disconnect(myPage.contentManager(), channel->handler);
        webkit_user_content_manager_unregister_script_message_handler(myPage.contentManager(), name.c_str(), nullptr);
    }
}

void WebKitModernEngine::evaluateJavaScript_impl(const std::string& script,
                                                 std::function<void(core::Result<core::Value>)> completion) {
    myPage.evaluate(script, std::move(completion));
}

std::shared_ptr<ServerTrust> WebKitModernEngine::serverTrust_impl() const {
    // The source is called on each request, so the engine keeps no database of its own.
    return myPage.serverTrust(myTrustDatabase());
}

void WebKitModernEngine::addScriptMessageHandler_impl(const std::string& name) {
    if (name == RelayName) return;  // ours; posts to it never reach a handler
    // On the heap because its address becomes the signal's data: moving the pointer into the map
    // leaves the object where it is.
    auto channel = std::make_unique<MessageChannel>(MessageChannel{this, name});
    // Registration fails for a name already registered; the new channel is then discarded and the
    // existing one stays in use.
    if (!webkit_user_content_manager_register_script_message_handler(myPage.contentManager(), name.c_str(), nullptr))
        return;
    const std::string signal = "script-message-received::" + name;
    channel->handler =
        g_signal_connect(myPage.contentManager(), signal.c_str(), G_CALLBACK(MessageChannel::received), channel.get());
    myChannels[name] = std::move(channel);
}

// A name without a channel is ignored. The signal is disconnected before the erase, which frees
// the channel it points to.
void WebKitModernEngine::removeScriptMessageHandler_impl(const std::string& name, bool) {
    auto found = myChannels.find(name);
    if (found == myChannels.end()) return;
    g_signal_handler_disconnect(myPage.contentManager(), found->second->handler);
    webkit_user_content_manager_unregister_script_message_handler(myPage.contentManager(), name.c_str(), nullptr);
    myChannels.erase(found);
}

void WebKitModernEngine::startSchemeRequest(WebKitURISchemeRequest* request) {
    std::shared_ptr<URLSchemeHandler> handler =
        configuration().urlSchemeHandlerForURLScheme(webkit_uri_scheme_request_get_scheme(request));
    // A scheme without a handler and a request that yields no task share the same error below.
    std::shared_ptr<WebKitSchemeTask> task = handler ? WebKitSchemeTask::make(request) : nullptr;
    if (!task) {
        glib::GUniquePtr<GError> error(
            g_error_new_literal(WEBKIT_NETWORK_ERROR, WEBKIT_NETWORK_ERROR_UNKNOWN_PROTOCOL, "no handler for the URL"));
        webkit_uri_scheme_request_finish_error(request, error.get());
        return;
    }
    handler->webViewStartURLSchemeTask(*this, task);
}

// Pairs the identifier of the latest started load with the view's present URL, or with an empty
// string when it has none.
Navigation WebKitModernEngine::currentNavigation() const {
    return Navigation{myNavigationIdentifier, URL().value_or("")};
}

void WebKitModernEngine::loadEvent(WebKitLoadEvent event) {
    std::shared_ptr<NavigationDelegate> delegate = navigationDelegate();
    switch (event) {
        case WEBKIT_LOAD_STARTED:
            // The callbacks up to the next start share this identifier, so a delegate can tell one
            // navigation from another. The fields change even without a delegate, so one set in
            // mid-load finds them right.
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

void WebKitModernEngine::loadFailed(const char* uri, const GError* error) {
    myFailed = true;
    std::shared_ptr<NavigationDelegate> delegate = navigationDelegate();
    if (!delegate) return;
    // Uses the address from the signal, since the view's own URL need not be the one that failed.
    const Navigation navigation{myNavigationIdentifier, uri ? uri : ""};
    // A failure after the commit broke off a page already arriving; before it, the navigation was
    // still provisional. A refused connection, for example, takes the second branch.
    if (myCommitted)
        delegate->webViewDidFailNavigation(*this, navigation, errorOf(error));
    else
        delegate->webViewDidFailProvisionalNavigation(*this, navigation, errorOf(error));
}

bool WebKitModernEngine::navigationQuestion(WebKitPolicyDecision* decision) {
    std::shared_ptr<NavigationDelegate> delegate = navigationDelegate();
    if (!delegate) return false;
    delegate->webViewDecidePolicyForNavigationAction(*this, navigationActionOf(decision), deciderFor(decision));
    // True tells WebKit that the delegate decides through the callback it was given.
    return true;
}

// Asks the same delegate method as an ordinary navigation, but with an empty decider: no window is
// opened whatever the answer.
void WebKitModernEngine::newWindowQuestion(WebKitNavigationAction* action) {
    if (std::shared_ptr<NavigationDelegate> delegate = navigationDelegate())
        delegate->webViewDecidePolicyForNavigationAction(*this, navigationActionOf(action, true),
                                                         [](NavigationPolicy) {});
}

}  // namespace qv::web::webkit
