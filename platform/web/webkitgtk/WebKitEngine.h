#pragma once

// The calls both WebKitGTK engine kinds answer the same way, on their WebKitPage.

#include <memory>

#include "WebKitPage.h"

namespace qv::web::webkit {

template <class Engine>
class WebKitEngine : public Engine {
protected:
    using Engine::Engine;

    std::shared_ptr<ui::View> view_impl() const override { return myView; }
    void loadHTMLString_impl(std::string_view html, const std::optional<foundation::URL>& baseURL) override {
        willLoad();
        myPage.loadHTMLString(html, baseURL);
    }
    void loadRequest_impl(const URLRequest& request) override {
        willLoad();
        myPage.loadRequest(request);
    }
    void goBack_impl() override { webkit_web_view_go_back(myPage.webView()); }
    void goForward_impl() override { webkit_web_view_go_forward(myPage.webView()); }
    bool canGoBack_impl() const override { return webkit_web_view_can_go_back(myPage.webView()); }
    bool canGoForward_impl() const override { return webkit_web_view_can_go_forward(myPage.webView()); }
    void setDrawsBackground_impl(bool draws) override { myPage.setDrawsBackground(draws); }
    std::optional<std::string> URL_impl() const override { return myPage.URL(); }

    // Before each load (the legacy kind registers the schemes of protocols added since).
    virtual void willLoad() {}

    // The view's signals, as calls on the engine; each kind asks its own delegates. Connected by
    // connectViewSignals(), disconnected with every handler whose data is the engine.
    virtual void loadEvent(WebKitLoadEvent event) = 0;
    virtual void loadFailed(const char* uri, const GError* error) = 0;
    // False: no delegate, WebKit's default answer applies.
    virtual bool navigationQuestion(WebKitPolicyDecision* decision) = 0;
    virtual void newWindowQuestion(WebKitNavigationAction* action) = 0;

    void connectViewSignals() {
        WebKitWebView* view = myPage.webView();
        g_signal_connect(
            view, "load-changed",
            G_CALLBACK(+[](WebKitWebView*, WebKitLoadEvent event, WebKitEngine* self) { self->loadEvent(event); }),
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
        // New-window requests (link targets and window.open alike) all end in "create": the
        // question is asked there, once, and no window is ever made.
        g_signal_connect(view, "decide-policy",
                         G_CALLBACK(+[](WebKitWebView*, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type,
                                        WebKitEngine* self) -> gboolean {
                             return type == WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION &&
                                    self->navigationQuestion(decision);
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
};

}  // namespace qv::web::webkit
