#pragma once

// Which page of a WebKitGTK view may reach native code: only the main frame of a page the
// engine's owner loaded itself (a load call, or a move in the history to an entry such a load
// made), and a page reached from one by a navigation the engine allowed to an address of the
// same origin (scheme, host, port). A page reached any other way, and every subframe, reaches
// nothing.
//
// WebKitGTK does not say which frame a script message or a scheme request comes from, and its
// policy questions do not tell the main frame from subframes. So each trusted page load gets a
// new secret, which the engines put into a top-frame-only user script and which every message
// from the page must carry; the native side accepts only the secret of the page committed now.
// A document takes its user scripts when it is created, so the script carries the secret meant
// for the next trusted page from the moment its load was asked for (or allowed); a page that
// commits at any other address, or a subframe, never holds the secret that is valid then.
// Main thread only.

#include <webkit/webkit.h>

#include <functional>
#include <optional>
#include <set>
#include <string>

namespace qv::web::webkit {

class WebKitPageTrust {
public:
    // changed: the secret for the pages to come is new (or gone): rebuild the user scripts.
    explicit WebKitPageTrust(std::function<void()> changed) : myChanged(std::move(changed)) {}

    // The owner loads url (the base URL of HTML text; "about:blank" without one).
    void ownerLoads(const std::string& url);
    // The owner moves in the history to item (null: no such item).
    void ownerMovesTo(WebKitBackForwardListItem* item);
    // The engine allowed a navigation to url (main frame or subframe; WebKit does not say which).
    void allowed(const std::string& url);
    // The main frame committed url; item is the history entry it made current.
    void committed(const std::string& url, WebKitBackForwardListItem* item);
    // The history holds item now (the entry of the last commit, or the current one).
    void added(WebKitBackForwardListItem* item);

    // The secret the user scripts carry now (for the pages to come); "" when there is none.
    const std::string& upcomingSecret() const { return myUpcomingSecret; }
    // True when secret is the one of the page committed now, which is trusted.
    bool acceptsSecret(const std::string& secret) const {
        return !myCommittedSecret.empty() &&
               (secret == myCommittedSecret || (!myCommittedEarlierSecret.empty() && secret == myCommittedEarlierSecret));
    }
    // The committed page's secret ("" when that page is not trusted).
    const std::string& committedSecret() const { return myCommittedSecret; }
    // A custom-scheme load of url may be answered: the committed page is trusted (its resources
    // and frames), or url is the address a trusted load is on its way to.
    bool mayServe(const std::string& url) const;

private:
    void expect(const std::string& url);

    std::function<void()> myChanged;
    std::string myCommittedSecret;
    // A trusted page the owner went back to may be the document it was (from the page cache),
    // which holds the secret of its first load.
    std::string myCommittedEarlierSecret;
    std::string myReturningSecret;
    std::string myCommittedURL;
    std::string myKeptSecret;
    std::optional<std::string> myCommittedOrigin;  // of the committed page, when it is trusted
    std::string myUpcomingSecret;
    std::set<std::string> myExpected;  // addresses (without fragment) the upcoming secret is for
};

}  // namespace qv::web::webkit
