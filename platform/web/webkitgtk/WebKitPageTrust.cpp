#include "WebKitPageTrust.h"

#include "qv/core/UUID.h"
#include "qv/foundation/URL.h"

namespace qv::web::webkit {

namespace {

// Marks history entries that trusted pages made (the entry object lives as long as the history
// keeps it).
GQuark trustedItemQuark() {
    static GQuark quark = g_quark_from_static_string("qv-web-trusted-page");
    return quark;
}

// The address a page commits at, as compared: no fragment, and "/" for an empty path (WebKit
// commits "qvtp://source/" for a base given as "qvtp://source").
std::string withoutFragment(const std::string& url) {
    std::optional<foundation::URL> parsed = foundation::URL::URLWithString(url);
    if (!parsed) return url;
    std::string text = parsed->URLByDeletingFragment().absoluteString();
    if (parsed->host() && parsed->path().empty() && !parsed->query()) text += '/';
    return text;
}

std::optional<std::string> originOf(const std::string& url) {
    std::optional<foundation::URL> parsed = foundation::URL::URLWithString(url);
    if (!parsed) return std::nullopt;
    return parsed->scheme() + "://" + parsed->host().value_or("") + ":" +
           (parsed->port() ? std::to_string(*parsed->port()) : std::string());
}

}  // namespace

void WebKitPageTrust::expect(const std::string& url) {
    // One secret for every address allowed until the next commit: a policy question may be a
    // subframe's, and the main frame's page must still find the secret it was promised. The
    // first one after a commit is new, so no page that ever held an earlier secret holds it.
    const bool fresh = myExpected.empty();
    if (fresh) {
        std::optional<core::UUID> secret = core::UUID::create();
        myUpcomingSecret = secret ? secret->string() : std::string();  // no randomness: nothing is trusted
    }
    myExpected.insert(withoutFragment(url));
    if (fresh) myChanged();
}

void WebKitPageTrust::ownerLoads(const std::string& url) { expect(url); }

void WebKitPageTrust::ownerMovesTo(WebKitBackForwardListItem* item) {
    const char* secret = item ? static_cast<const char*>(g_object_get_qdata(G_OBJECT(item), trustedItemQuark())) : nullptr;
    const char* uri = item ? webkit_back_forward_list_item_get_uri(item) : nullptr;
    if (!secret || !uri) return;
    expect(uri);
    // The page may come back from the page cache as the document it was, with its own secret.
    myReturningSecret = secret;
}

void WebKitPageTrust::allowed(const std::string& url) {
    if (myExpected.contains(withoutFragment(url))) return;  // the owner's own load, asked about
    if (myCommittedOrigin && originOf(url) == myCommittedOrigin) expect(url);
}

void WebKitPageTrust::committed(const std::string& url, WebKitBackForwardListItem* item) {
    const bool trusted = !myUpcomingSecret.empty() && myExpected.contains(withoutFragment(url));
    const char* earlier = item ? static_cast<const char*>(g_object_get_qdata(G_OBJECT(item), trustedItemQuark())) : nullptr;
    myCommittedSecret = trusted ? myUpcomingSecret : std::string();
    myCommittedEarlierSecret = trusted && earlier && myReturningSecret == earlier ? myReturningSecret : std::string();
    myCommittedOrigin = trusted ? originOf(url) : std::nullopt;
    myExpected.clear();
    myReturningSecret.clear();
    // The entry keeps the secret its document holds (the earlier one when it came back). WebKit
    // may add the entry after it tells of the commit: added() marks it then.
    myCommittedURL = withoutFragment(url);
    myKeptSecret = myCommittedEarlierSecret.empty() ? myCommittedSecret : myCommittedEarlierSecret;
    added(item);
}

void WebKitPageTrust::added(WebKitBackForwardListItem* item) {
    const char* uri = item ? webkit_back_forward_list_item_get_uri(item) : nullptr;
    if (!uri || withoutFragment(uri) != myCommittedURL) return;
    g_object_set_qdata_full(G_OBJECT(item), trustedItemQuark(),
                            myKeptSecret.empty() ? nullptr : g_strdup(myKeptSecret.c_str()),
                            myKeptSecret.empty() ? nullptr : g_free);
    // The scripts keep the committed secret until a new trusted load is asked for: a document
    // made before that is either this page's own or one whose commit clears the secret.
}

bool WebKitPageTrust::mayServe(const std::string& url) const {
    return !myCommittedSecret.empty() || (!myUpcomingSecret.empty() && myExpected.contains(withoutFragment(url)));
}

}  // namespace qv::web::webkit
