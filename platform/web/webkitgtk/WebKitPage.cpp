/*
 * Wraps one web view and its content manager, and converts WebKit's values, errors and navigation
 * actions to the engine's types. Evaluation is asynchronous: the completion waits on the heap,
 * WebKit's callback takes it back, and one overload then carries the value through JSON text into
 * a core value. A policy decision is held by a closure until it is answered or the last copy of
 * the closure goes. The constructor makes both the manager and the view, and the other methods
 * rely on them.
 */
#include "WebKitPage.h"

#include "TLSServerTrust.h"
#include "WebKitContext.h"
#include "qv/foundation/JSON.h"
#include "qv/web/Navigation.h"
#include "qv/web/URLSchemeTask.h"

#include <utility>

namespace qv::web::webkit {

// JSON has no undefined, so it becomes "null", as does a value for which the conversion yields no
// text, such as a function.
std::string jsonOfValue(JSCValue* value) {
    if (value == nullptr || jsc_value_is_undefined(value)) return "null";
    glib::GUniquePtr<char> json(jsc_value_to_json(value, 0));
    return json ? std::string(json.get()) : "null";
}

// Gives an error object even for null input, so a failure can be reported without a further check.
// The code has meaning only together with its domain, so both are kept.
core::Error errorOf(const GError* error) {
    if (error == nullptr) return core::Error("qv.web", 1, "unknown engine error");
    std::string message = error->message ? error->message : "";
    return core::Error(g_quark_to_string(error->domain), error->code,
                       core::Dictionary{{NSLocalizedDescriptionKey, core::Value(message)},
                                        {core::NSLocalizedFailureReasonErrorKey, core::Value(message)}});
}

// The manager is made first because a view can take one only while it is being constructed. The
// declaration order in the class ensures this, and also that the view's reference is released
// before the manager's.
WebKitPage::WebKitPage() : myContentManager(webkit_user_content_manager_new()) {
    // Sunk at once: the engine owns the view; a toolkit view that shows it takes its own reference.
    myWebView.reset(WEBKIT_WEB_VIEW(g_object_ref_sink(
        g_object_new(WEBKIT_TYPE_WEB_VIEW, "user-content-manager", myContentManager.get(), nullptr))));
    // The view keeps a text view of its own among its children, which the keyboard's Tab reached
    // after the page's last control and never left (it takes Tab as text): focus goes from the
    // page to the window's next control instead.
    for (GtkWidget* child = gtk_widget_get_first_child(GTK_WIDGET(myWebView.get())); child != nullptr;
         child = gtk_widget_get_next_sibling(child)) {
        // Only direct children that exist right after construction are reached; one added later
        // would keep its focus behaviour.
        if (GTK_IS_TEXT_VIEW(child)) gtk_widget_set_focusable(child, FALSE);
    }
}

// A window may still show the view (its peer holds a reference): it stays, with nothing loading
// and no engine to answer its schemes.
WebKitPage::~WebKitPage() {
    // The client is cleared before the stop, so nothing the stop sets off can reach an engine that
    // is being destroyed.
    setSchemeClient(myWebView.get(), nullptr);
    webkit_web_view_stop_loading(myWebView.get());
}

// The copy supplies the terminating zero that a string_view need not have. Without a base URL,
// WebKit treats the document as about:blank.
void WebKitPage::loadHTMLString(std::string_view html, const std::optional<foundation::URL>& baseURL) {
    std::string text(html);
    webkit_web_view_load_html(myWebView.get(), text.c_str(), baseURL ? baseURL->absoluteString().c_str() : nullptr);
}

void WebKitPage::loadRequest(const URLRequest& request) {
    glib::GObjectPtr<WebKitURIRequest> native(webkit_uri_request_new(request.url().absoluteString().c_str()));
    // WebKit gives no header list for a request that is not HTTP, and the fields are then skipped.
    // Replacing leaves one value per field.
    if (SoupMessageHeaders* headers = webkit_uri_request_get_http_headers(native.get())) {
        for (const auto& [field, value] : request.allHTTPHeaderFields())
            soup_message_headers_replace(headers, field.c_str(), value.c_str());
    }
    webkit_web_view_load_request(myWebView.get(), native.get());
}

// Only alpha changes: 1 paints opaque white behind the page, 0 lets what lies under the view show
// through.
void WebKitPage::setDrawsBackground(bool draws) {
    const GdkRGBA color{1, 1, 1, draws ? 1.0f : 0.0f};
    webkit_web_view_set_background_color(myWebView.get(), &color);
}

std::optional<std::string> WebKitPage::URL() const {
    const char* uri = webkit_web_view_get_uri(myWebView.get());
    return uri ? std::optional<std::string>(uri) : std::nullopt;
}

// The completion is moved to the heap because it must outlast this call. The page object is not
// captured, so the callback does not depend on it. The script's length is passed along, so it is
// not cut at an embedded zero.
void WebKitPage::evaluate(const std::string& script, std::function<void(JSCValue*, const GError*)> completion) {
    using Completion = std::function<void(JSCValue*, const GError*)>;
    webkit_web_view_evaluate_javascript(
        myWebView.get(), script.c_str(), static_cast<gssize>(script.size()), nullptr, nullptr, nullptr,
        [](GObject* source, GAsyncResult* result, gpointer data) {
            // Taking ownership first frees the completion on every way out, even if it throws.
            std::unique_ptr<Completion> completion(static_cast<Completion*>(data));
            GError* raw = nullptr;
            glib::GObjectPtr<JSCValue> value(
                webkit_web_view_evaluate_javascript_finish(WEBKIT_WEB_VIEW(source), result, &raw));
            glib::GUniquePtr<GError> error(raw);
            // The result is fetched even when nobody wants it, so that value and error get
            // released. Both are freed after the completion returns, which must take its own
            // reference or copy to keep either.
            if (*completion) (*completion)(value.get(), error.get());
        },
        new Completion(std::move(completion)));
}

void WebKitPage::evaluate(const std::string& script, std::function<void(core::Result<core::Value>)> completion) {
    // Wrapping an empty function would throw when the result came in. The explicit type picks the
    // other overload, which accepts an empty one.
    if (!completion) {
        evaluate(script, std::function<void(JSCValue*, const GError*)>());
        return;
    }
    evaluate(script, [completion = std::move(completion)](JSCValue* value, const GError* error) {
        if (value == nullptr) {
            completion(core::failure(errorOf(error)));
            return;
        }
        // A script "1 + 1" gives the text "2" and then the number 2. Text that can't be read back
        // yields an empty value, not a failure, since the script itself did run.
        completion(foundation::readJSONData(jsonOfValue(value)).value_or(core::Value()));
    });
}

std::shared_ptr<ServerTrust> WebKitPage::serverTrust(std::shared_ptr<TrustDatabase> database) const {
    GTlsCertificate* certificate = nullptr;  // the view's
    GTlsCertificateFlags errors{};
    if (!webkit_web_view_get_tls_info(myWebView.get(), &certificate, &errors) || certificate == nullptr) return nullptr;
    std::optional<std::string> url = URL();
    std::optional<foundation::URL> parsed = url ? foundation::URL::URLWithString(*url) : std::nullopt;
    // The certificate is judged for a host name, so an address that does not parse or has no host
    // gives no trust.
    if (!parsed || !parsed->host()) return nullptr;
    return makeTLSServerTrust(certificate, *parsed->host(), std::move(database));
}

// The two null lists put no limit on the addresses the script runs at. The manager takes its own
// reference, so the one from creation is released here.
void WebKitPage::addUserScript(const std::string& source, bool allFrames, bool atDocumentStart) {
    WebKitUserScript* script = webkit_user_script_new(
        source.c_str(), allFrames ? WEBKIT_USER_CONTENT_INJECT_ALL_FRAMES : WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
        atDocumentStart ? WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START : WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_END,
        nullptr, nullptr);
    webkit_user_content_manager_add_script(myContentManager.get(), script);
    webkit_user_script_unref(script);
}

}  // namespace qv::web::webkit

namespace qv::web::webkit {

// The cast holds for navigation and new-window decisions only; a response decision must not be
// passed in.
NavigationAction navigationActionOf(WebKitPolicyDecision* decision) {
    return navigationActionOf(
        webkit_navigation_policy_decision_get_navigation_action(WEBKIT_NAVIGATION_POLICY_DECISION(decision)), false);
}

// An absent or unreadable address becomes about:blank, so the result has a usable request in any
// case. Only the address is taken over, not the headers.
NavigationAction navigationActionOf(WebKitNavigationAction* action, bool targetsNewWindow) {
    WebKitURIRequest* native = webkit_navigation_action_get_request(action);
    const char* uri = native ? webkit_uri_request_get_uri(native) : nullptr;
    std::optional<foundation::URL> url = foundation::URL::URLWithString(uri ? uri : "about:blank");
    NavigationAction result{URLRequest(url ? *url : *foundation::URL::URLWithString("about:blank"))};
    switch (webkit_navigation_action_get_navigation_type(action)) {
        case WEBKIT_NAVIGATION_TYPE_LINK_CLICKED:
            result.navigationType = NavigationType::LinkActivated;
            break;
        case WEBKIT_NAVIGATION_TYPE_FORM_SUBMITTED:
            result.navigationType = NavigationType::FormSubmitted;
            break;
        case WEBKIT_NAVIGATION_TYPE_BACK_FORWARD:
            result.navigationType = NavigationType::BackForward;
            break;
        case WEBKIT_NAVIGATION_TYPE_RELOAD:
            result.navigationType = NavigationType::Reload;
            break;
        case WEBKIT_NAVIGATION_TYPE_FORM_RESUBMITTED:
            result.navigationType = NavigationType::FormResubmitted;
            break;
        default:
            result.navigationType = NavigationType::Other;
            break;
    }
    result.targetsNewWindow = targetsNewWindow;
    return result;
}

namespace {

// One policy question, answered once; a question nobody answered lets the navigation go on.
struct PendingDecision {
    // Takes a reference of its own so that the answer can come after the signal handler has
    // returned.
    explicit PendingDecision(WebKitPolicyDecision* decision)
        : decision(WEBKIT_POLICY_DECISION(g_object_ref(decision))) {}
    // Does nothing to a decision already answered. The reference is dropped last, as answering
    // still uses the decision.
    ~PendingDecision() {
        answer(NavigationPolicy::Allow);
        g_object_unref(decision);
    }
    void answer(NavigationPolicy policy) {
        // The flag is set before WebKit is called, so a repeated or nested answer does nothing:
        // after a refusal, the destructor's Allow changes nothing.
        if (std::exchange(answered, true)) return;
        if (policy == NavigationPolicy::Allow)
            webkit_policy_decision_use(decision);
        else
            webkit_policy_decision_ignore(decision);
    }

    WebKitPolicyDecision* decision;
    bool answered = false;
};

}  // namespace

// A std::function can be copied, so the copies share one pending decision. The first answer
// through any of them counts, and the default applies only when the last copy is gone.
std::function<void(NavigationPolicy)> deciderFor(WebKitPolicyDecision* decision) {
    return
        [pending = std::make_shared<PendingDecision>(decision)](NavigationPolicy policy) { pending->answer(policy); };
}

}  // namespace qv::web::webkit
