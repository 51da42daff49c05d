#pragma once

// The process-wide side of the WebKitGTK backend: GTK start-up, the default web context, and the
// custom schemes registered on it. A scheme is registered once per process; each of its loads
// goes to the engine of the web view that asked (a SchemeClient set on the view), so one engine
// never sees another's loads.

#include <webkit/webkit.h>

#include <string>

namespace qv::web::webkit {

// The receiver of a web view's custom-scheme loads.
class SchemeClient {
public:
    virtual ~SchemeClient() = default;
    virtual void startSchemeRequest(WebKitURISchemeRequest* request) = 0;
};

// Starts GTK when nobody has (false: no display, so no engine can be made).
bool ensureGtk();

// Makes scheme's loads reach the SchemeClient of the asking view. corsEnabled: pages of other
// origins may fetch it (with the CORS headers the answer carries). local: like file URLs, pages
// of remote origins (http, https) can neither load nor open it.
void registerScheme(const std::string& scheme, bool corsEnabled = false, bool local = false);

// The client of a web view (null clears it); a load for a view without one fails.
void setSchemeClient(WebKitWebView* view, SchemeClient* client);

}  // namespace qv::web::webkit
