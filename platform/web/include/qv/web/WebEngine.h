#pragma once

// What both kinds of web engine do: show a page (HTML text with a base URL, or a request),
// move in their history, draw or not draw their background, and live in a toolkit view. Each
// public call forwards to one implementation per backend (the *_impl members). Main thread only.

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "qv/foundation/URL.h"
#include "qv/web/Export.h"
#include "qv/web/URLRequest.h"

namespace qv::ui {
class View;
}

namespace qv::web {

enum class EngineKind { Modern, Legacy };

class QV_WEB_EXPORT WebEngine {
public:
    virtual ~WebEngine();
    WebEngine(const WebEngine&) = delete;
    WebEngine& operator=(const WebEngine&) = delete;

    EngineKind kind() const { return myKind; }

    // The toolkit view that shows the page; its owner places it (frame, constraints).
    std::shared_ptr<ui::View> view() const { return view_impl(); }

    // Replaces the page by html; relative references resolve against baseURL (none: about:blank).
    void loadHTMLString(std::string_view html, const std::optional<foundation::URL>& baseURL) {
        loadHTMLString_impl(html, baseURL);
    }
    void loadRequest(const URLRequest& request) { loadRequest_impl(request); }

    void goBack() { goBack_impl(); }
    void goForward() { goForward_impl(); }
    bool canGoBack() const { return canGoBack_impl(); }
    bool canGoForward() const { return canGoForward_impl(); }

    // false: the page is drawn over whatever lies behind the view (transparent background).
    void setDrawsBackground(bool draws) { setDrawsBackground_impl(draws); }

    // The URL of the page shown or being loaded; none before the first load.
    std::optional<std::string> URL() const { return URL_impl(); }

protected:
    explicit WebEngine(EngineKind kind) : myKind(kind) {}

    virtual std::shared_ptr<ui::View> view_impl() const = 0;
    virtual void loadHTMLString_impl(std::string_view html, const std::optional<foundation::URL>& baseURL) = 0;
    virtual void loadRequest_impl(const URLRequest& request) = 0;
    virtual void goBack_impl() = 0;
    virtual void goForward_impl() = 0;
    virtual bool canGoBack_impl() const = 0;
    virtual bool canGoForward_impl() const = 0;
    virtual void setDrawsBackground_impl(bool draws) = 0;
    virtual std::optional<std::string> URL_impl() const = 0;

private:
    EngineKind myKind;
};

}  // namespace qv::web
