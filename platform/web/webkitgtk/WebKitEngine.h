#pragma once

// The calls both WebKitGTK engine kinds answer the same way, on their WebKitPage.

#include <memory>

#include "WebKitPage.h"
#include "WebKitPageTrust.h"
#include "qv/web/Navigation.h"

namespace qv::web::webkit {

template <class Engine>
class WebKitEngine : public Engine {
protected:
    using Engine::Engine;

    std::shared_ptr<ui::View> view_impl() const override { return myView; }
    // The owner's loads and history moves are the pages it loaded itself (WebKitPageTrust).
    void loadHTMLString_impl(std::string_view html, const std::optional<foundation::URL>& baseURL) override {
        willLoad();
        myTrust->ownerLoads(baseURL ? baseURL->absoluteString() : "about:blank");
        myPage.loadHTMLString(html, baseURL);
    }
    void loadRequest_impl(const URLRequest& request) override {
        willLoad();
        myTrust->ownerLoads(request.url().absoluteString());
        myPage.loadRequest(request);
    }
    void goBack_impl() override {
        myTrust->ownerMovesTo(
            webkit_back_forward_list_get_back_item(webkit_web_view_get_back_forward_list(myPage.webView())));
        webkit_web_view_go_back(myPage.webView());
    }
    void goForward_impl() override {
        myTrust->ownerMovesTo(
            webkit_back_forward_list_get_forward_item(webkit_web_view_get_back_forward_list(myPage.webView())));
        webkit_web_view_go_forward(myPage.webView());
    }
    bool canGoBack_impl() const override { return webkit_web_view_can_go_back(myPage.webView()); }
    bool canGoForward_impl() const override { return webkit_web_view_can_go_forward(myPage.webView()); }
    void setDrawsBackground_impl(bool draws) override { myPage.setDrawsBackground(draws); }
    std::optional<std::string> URL_impl() const override { return myPage.URL(); }

    // Before each load (the legacy kind registers the schemes of protocols added since).
    virtual void willLoad() {}
    // The secret for the pages to come changed: the kind rebuilds its top-frame user script.
    virtual void pageSecretChanged() = 0;

    // Answers decision as deciderFor does; an allowed navigation is told to the page trust first.
    std::function<void(NavigationPolicy)> decider(WebKitPolicyDecision* decision) {
        std::function<void(NavigationPolicy)> answer = deciderFor(decision);
        return [trust = std::weak_ptr<WebKitPageTrust>(myTrust), url = decisionURL(decision),
                answer = std::move(answer)](NavigationPolicy policy) {
            if (std::shared_ptr<WebKitPageTrust> alive = trust.lock(); alive && policy == NavigationPolicy::Allow)
                alive->allowed(url);
            answer(policy);
        };
    }
    static std::string decisionURL(WebKitPolicyDecision* decision) {
        WebKitNavigationAction* action =
            webkit_navigation_policy_decision_get_navigation_action(WEBKIT_NAVIGATION_POLICY_DECISION(decision));
        WebKitURIRequest* request = action ? webkit_navigation_action_get_request(action) : nullptr;
        const char* uri = request ? webkit_uri_request_get_uri(request) : nullptr;
        return uri ? uri : "about:blank";
    }
    // A custom-scheme load the page trust refuses fails at once; true when it did.
    bool refusedSchemeRequest(WebKitURISchemeRequest* request) const {
        if (myTrust->mayServe(webkit_uri_scheme_request_get_uri(request))) return false;
        glib::GUniquePtr<GError> error(g_error_new_literal(WEBKIT_NETWORK_ERROR, WEBKIT_NETWORK_ERROR_CANCELLED,
                                                           "not a page this view loaded"));
        webkit_uri_scheme_request_finish_error(request, error.get());
        return true;
    }

    // The view's signals, as calls on the engine; each kind asks its own delegates. Connected by
    // connectViewSignals(), disconnected with every handler whose data is the engine.
    virtual void loadEvent(WebKitLoadEvent event) = 0;
    virtual void loadFailed(const char* uri, const GError* error) = 0;
    // False: no delegate, WebKit's default answer applies.
    virtual bool navigationQuestion(WebKitPolicyDecision* decision) = 0;
    virtual void newWindowQuestion(WebKitNavigationAction* action) = 0;

    void connectViewSignals() {
        WebKitWebView* view = myPage.webView();
        g_signal_connect(view, "load-changed",
                         G_CALLBACK(+[](WebKitWebView* view, WebKitLoadEvent event, WebKitEngine* self) {
                             if (event == WEBKIT_LOAD_COMMITTED) {
                                 self->myTrust->committed(
                                     self->URL().value_or(""),
                                     webkit_back_forward_list_get_current_item(
                                         webkit_web_view_get_back_forward_list(view)));
                             }
                             self->loadEvent(event);
                         }),
                         this);
        g_signal_connect(view, "load-failed",
                         G_CALLBACK(+[](WebKitWebView*, WebKitLoadEvent, const char* uri, GError* error,
                                        WebKitEngine* self) -> gboolean {
                             self->loadFailed(uri, error);
                             // No stock error page: its own load would end in "finished" and
                             // look like a page to the delegates. A failed load leaves the view
                             // as it was.
                             return TRUE;
                         }),
                         this);
        g_signal_connect(webkit_web_view_get_back_forward_list(view), "changed",
                         G_CALLBACK(+[](WebKitBackForwardList* list, WebKitBackForwardListItem* added, gpointer,
                                        WebKitEngine* self) {
                             self->myTrust->added(added ? added : webkit_back_forward_list_get_current_item(list));
                         }),
                         this);
        // New-window requests (link targets and window.open alike) all end in "create": the
        // question is asked there, once, and no window is ever made.
        g_signal_connect(view, "decide-policy",
                         G_CALLBACK(+[](WebKitWebView*, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type,
                                        WebKitEngine* self) -> gboolean {
                             if (type != WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION) return FALSE;
                             if (self->navigationQuestion(decision)) return TRUE;
                             self->myTrust->allowed(decisionURL(decision));  // WebKit's default: use
                             return FALSE;
                         }),
                         this);
        g_signal_connect(
            view, "create",
            G_CALLBACK(+[](WebKitWebView*, WebKitNavigationAction* action, WebKitEngine* self) -> GtkWidget* {
                self->newWindowQuestion(action);
                return nullptr;
            }),
            this);
    }

    WebKitPage myPage;
    std::shared_ptr<ui::View> myView;
    // Shared with the policy answers, which may come after the engine is gone.
    std::shared_ptr<WebKitPageTrust> myTrust =
        std::make_shared<WebKitPageTrust>([this] { pageSecretChanged(); });
};

}  // namespace qv::web::webkit
