// Engine choice, the legacy engine's loads and globals, handler tables, readiness and trust.
#include <QVKit/QVTPURLProtocol.h>
#include <QVKit/ScriptRunner.h>

#include <qv/foundation/DesktopSettings.h>
#include <qv/foundation/MainQueue.h>
#include <qv/ui/Application.h>

#include <atomic>

#include "WebViewFixture.h"
#include "testsupport/Files.h"

namespace qv::kit::test {
namespace {

using qv::testsupport::bytesOf;
using qv::web::TrustResult;
using qv::web::scripted::ScriptedServerTrust;

// Each row sets what the provider offers and what the view asks for, then checks which engine was
// made. Only the first row, with all conditions met, may end in the modern one.
TEST_F(WebViewTest, TheEngineKindFollowsApiAndWhatThePlatformOffers) {
    struct Case {
        std::int32_t api;
        bool hasModern;
        bool acceptsHandlers;
        bool modernExpected;
    };
    const Case cases[] = {
        {0, true, true, true},
        {1, true, true, false},   // the application asked for the legacy engine
        {0, false, true, false},  // no modern engine at all
        {0, true, false, false},  // a modern configuration without custom schemes
    };
    for (const auto& c : cases) {
        // A fresh provider for each row starts the engine lists empty, so the count of one below
        // also proves that the second call made nothing.
        myProvider = qv::web::scripted::ScriptedEngineProvider::install();
        myProvider->setHasModernEngine(c.hasModern);
        myProvider->setAcceptsURLSchemeHandlers(c.acceptsHandlers);
        auto view = makeView(c.api);
        view->createWebView();
        view->createWebView();  // a second call makes nothing
        EXPECT_EQ(bool(view->wkWebView()), c.modernExpected) << c.api << c.hasModern << c.acceptsHandlers;
        // Compared the other way round from the line above, so exactly one of the two pointers is
        // set.
        EXPECT_NE(bool(view->webView()), c.modernExpected);
        EXPECT_EQ(myProvider->modernEngines().size() + myProvider->legacyEngines().size(), 1u);
        EXPECT_TRUE(view->observingAppearance());
        // The four are the kit's own handlers. They still wait in the table for either engine: the
        // modern one takes them at commit, and the legacy one leaves them there.
        EXPECT_EQ(view->scriptHandlers().size(), 4u);
        if (c.modernExpected) {
            // The engine must answer from the view's own registry object, not from an equal one.
            EXPECT_EQ(modern().configuration().urlSchemeHandlerForURLScheme("qvtp"), view->dataSource());
            EXPECT_FALSE(modern().drawsBackground());
        } else {
            EXPECT_FALSE(legacy().drawsBackground());
        }
    }
}

TEST_F(WebViewTest, ModernHandlersAreInstalledAtCommitAndStayUntilRemoved) {
    auto view = makeView();
    view->load(bytesOf("<head>"));
    // Loading alone registers no names; that waits for the commit.
    EXPECT_TRUE(modern().pageMessageHandlerNames().empty());
    modern().fireDidCommitNavigation();
    EXPECT_EQ(modern().pageMessageHandlerNames(),
              (std::set<std::string>{"action", "bindValues", "logmessage", "valueChanged"}));
    // At commit the handlers move from the waiting table to the installed one.
    EXPECT_TRUE(view->scriptHandlers().empty());
    EXPECT_EQ(view->installedScriptHandlers().size(), 4u);

    int calls = 0;
    // The comma expression counts the call and then returns "mine", so the counter shows whether
    // this handler was ever reached.
    view->addScriptHandler([&](const std::string&) -> std::optional<std::string> { return ++calls, "mine"; },
                           "logmessage");  // installed already: ignored
    EXPECT_TRUE(view->scriptHandlers().empty());
    EXPECT_TRUE(modern().postScriptMessage("logmessage", "\"hello\""));
    // The log line comes from the kit's handler, so the ignored one did not replace it. The quotes
    // belong to the JSON text that was posted.
    EXPECT_NE(takeLog().find("WebView: \"hello\"\n"), std::string::npos);

    // Removal clears the name from the page and from both tables, which makes it free to be added
    // again.
    view->removeScriptHandlerForKey("logmessage");
    EXPECT_FALSE(modern().postScriptMessage("logmessage", "\"gone\""));
    view->addScriptHandler([&](const std::string&) -> std::optional<std::string> { return ++calls, "mine"; },
                           "logmessage");
    // The new handler only waits in the table until this commit.
    modern().fireDidCommitNavigation();
    EXPECT_TRUE(modern().postScriptMessage("logmessage", "\"again\""));
    // One call: neither the post before the removal nor the one after it reached the test's
    // handler.
    EXPECT_EQ(calls, 1);
}

// Follows the legacy path from end to end: globals, the registry attached to a request, a resource
// that exists, one that does not, and the failure logs.
TEST_F(WebViewTest, TheLegacyEngineGetsGlobalsOnEveryFrameAndItsQvtpLoadsCarryTheRegistry) {
    auto view = makeView(1);
    int ready = 0;
    view->setReadyHandler([&] { ++ready; });
    view->load(bytesOf("<head>"));
    legacy().fireDidFinishLoadForFrame({"qvtp://source/", true});
    legacy().fireDidFinishLoadForFrame({"qvtp://source/frame.html", false});
    // The main frame and the subframe each count, as the ready handler is called per frame.
    EXPECT_EQ(ready, 2);
    EXPECT_EQ(legacy().pageGlobals(), (std::set<std::string>{"action", "bindValues", "logmessage", "valueChanged"}));
    EXPECT_EQ(view->scriptHandlers().size(), 4u);  // this path never empties the table
    // A page global answers at once.
    EXPECT_EQ(legacy().pagePostMessage("valueChanged", "{}"), qv::core::Value("error"));
    // Without a "bindings" field nothing is bound, yet the call succeeds and marks the bindery as
    // set up.
    EXPECT_EQ(legacy().pagePostMessage("bindValues", "{}"), qv::core::Value("ok"));

    // The resource-load callback attaches the registry to qvtp requests only.
    const auto qvtp = view->webViewResourceWillSendRequest(
        legacy(), 1, qv::web::URLRequest(*qv::foundation::URL::URLWithString("qvtp://source/css/USStyles.css")),
        std::nullopt, {});
    const std::any* attached = qv::web::URLProtocol::propertyForKey(QVTPDataSourceKey, qvtp);
    ASSERT_NE(attached, nullptr);
    // The cast repeats the one in startLoading(), so a change of the stored type would fail here
    // too.
    EXPECT_EQ(std::any_cast<std::shared_ptr<QVWebViewDataSource>>(*attached), view->dataSource());
    const auto other = view->webViewResourceWillSendRequest(
        legacy(), 2, qv::web::URLRequest(*qv::foundation::URL::URLWithString("https://example.org/")), std::nullopt,
        {});
    // An outside request must come back without the property.
    EXPECT_EQ(qv::web::URLProtocol::propertyForKey(QVTPDataSourceKey, other), nullptr);

    // This load goes through the callback and the URL protocol together. The sheet exists because
    // loading the template registered it.
    const auto styles = legacy().startResourceLoad("qvtp://source/css/USStyles.css");
    ASSERT_TRUE(styles);
    EXPECT_EQ(styles->events(), (std::vector<std::string>{"response", "data", "finish"}));
    EXPECT_EQ(styles->response()->MIMEType(), "text/css");
    // The length is announced from the same bytes that are sent, so the two must agree.
    EXPECT_EQ(styles->response()->expectedContentLength(), static_cast<std::int64_t>(styles->data().size()));
    EXPECT_EQ(styles->response()->textEncodingName(), std::nullopt);
    const auto missing = legacy().startResourceLoad("qvtp://source/css/Missing.css");
    ASSERT_TRUE(missing && missing->error());
    EXPECT_EQ(missing->error()->userInfo().at(qv::web::NSLocalizedDescriptionKey),
              qv::core::Value("Resource not found: qvtp://source/css/Missing.css"));
    // The protocol's error comes back through the view's resource callback, which writes this
    // line.
    EXPECT_NE(takeLog().find("Failed to load resource: "), std::string::npos);

    legacy().fireDidFailLoadWithError(qv::core::Error("test", 5, "broken"), {"qvtp://source/", true});
    EXPECT_NE(takeLog().find("Failed to load: qvtp://source/ "), std::string::npos);
}

// The scheme is compared whole and as written: "qvtps" is not taken for a longer "qvtp", and
// "qvtp:x" shows that neither host nor slashes matter.
TEST_F(WebViewTest, OnlyQvtpSpelledInLowerCaseIsClaimed) {
    const std::pair<const char*, bool> cases[] = {
        {"qvtp://source/a", true},  {"qvtp:x", true},           {"https://source/a", false},
        {"qvtps://source/a", false}, {"QVTP://source/x", false}, {"Qvtp://source/x", false}};
    for (const auto& [url, claimed] : cases) {
        EXPECT_EQ(QVTPURLProtocol::canInitWithRequest(qv::web::URLRequest(*qv::foundation::URL::URLWithString(url))),
                  claimed)
            << url;
    }
    // Page scripts see the one selector under the name without its colon; other selectors keep
    // their text and are kept from the page.
    EXPECT_EQ(ScriptRunner::webScriptNameForSelector("postMessage:"), "postMessage");
    EXPECT_EQ(ScriptRunner::webScriptNameForSelector("other:"), "other:");
    EXPECT_FALSE(ScriptRunner::isSelectorExcludedFromWebScript("postMessage:"));
    EXPECT_TRUE(ScriptRunner::isSelectorExcludedFromWebScript("other:"));
}

// The four trusts go through one view in turn, and its state carries over, so their order is part
// of the test.
TEST_F(WebViewTest, TrustTurnsSecureOnOnlyWithATrustedChainAndAKnownCommonName) {
    auto view = makeView();
    // Atomic because the failure handler is called from the evaluation's result, which need not
    // arrive on the test's thread.
    std::atomic<int> failures{0};
    view->setSecureConnectionFailure([&] { ++failures; });
    view->load(bytesOf("<head>"));
    const auto finishWith = [&](std::shared_ptr<ScriptedServerTrust> trust) {
        modern().setServerTrust(trust);
        modern().fireDidFinishNavigation();
        // The evaluation holds the trust until its result has been delivered; then only the
        // test and the engine hold it.
        ASSERT_TRUE(runUntil([&] { return trust->evaluationCount() == 1 && trust.use_count() == 2; }));
    };
    // An untrusted first page: nothing is known, nothing is called.
    finishWith(std::make_shared<ScriptedServerTrust>(TrustResult::RecoverableTrustFailure,
                                                     std::vector<std::optional<std::string>>{"evil"}));
    EXPECT_FALSE(view->secure());
    EXPECT_EQ(view->commonName(), std::nullopt);
    // The failure handler stays silent here because no common name has been read yet.
    EXPECT_EQ(failures, 0);
    // Trusted, but no common name to read: still not secure.
    finishWith(std::make_shared<ScriptedServerTrust>(TrustResult::Unspecified,
                                                     std::vector<std::optional<std::string>>{std::nullopt}));
    // A trusted result without a readable name leaves the name empty, and both are needed.
    EXPECT_FALSE(view->secure());
    // Trusted with a name.
    finishWith(std::make_shared<ScriptedServerTrust>(TrustResult::Proceed,
                                                     std::vector<std::optional<std::string>>{"example.org", "CA"}));
    EXPECT_TRUE(view->secure());
    // The name is taken from the first certificate, not from "CA" after it.
    EXPECT_EQ(view->commonName(), "example.org");
    // Untrusted after it: cleared, the name stays, the failure is told.
    finishWith(std::make_shared<ScriptedServerTrust>(TrustResult::FatalTrustFailure,
                                                     std::vector<std::optional<std::string>>{"other.org"}));
    EXPECT_FALSE(view->secure());
    // The name of an untrusted certificate, "other.org" here, is never read; the earlier one stays
    // and is the reason the failure is told.
    EXPECT_EQ(view->commonName(), "example.org");
    EXPECT_EQ(failures, 1);
    // A page without a trust changes nothing.
    modern().setServerTrust(nullptr);
    // No waiting is needed, as a null trust returns before an evaluation starts.
    modern().fireDidFinishNavigation();
    EXPECT_EQ(failures, 1);
}

TEST_F(WebViewTest, HistoryMovesGoToTheEngineThatExists) {
    auto view = makeView();
    // Asking before an engine exists gives false and makes none.
    EXPECT_FALSE(view->canGoBack());
    view->goBack();  // no engine view yet: nothing
    view->createWebView();
    modern().setCanGoBack(true);
    EXPECT_TRUE(view->canGoBack());
    EXPECT_FALSE(view->canGoForward());
    view->goBack();
    view->goForward();
    EXPECT_EQ(modern().callsNamed("goBack").size(), 1u);
    EXPECT_EQ(modern().callsNamed("goForward").size(), 1u);
}

// The first half changes the desktop while the view follows it, the second after the view has an
// appearance of its own.
TEST_F(WebViewTest, TheDesktopAppearanceRecoloursAndRebuildsUntilTheViewGetsItsOwn) {
    auto view = makeView();
    std::vector<std::string> told;
    view->setAppearanceHandler([&](const std::string& name) { told.push_back(name); });
    view->load(bytesOf("<body>"));
    qv::foundation::setDesktopColorSchemeOverride(qv::foundation::DesktopColorScheme::PreferDark);
    // The override alone tells nobody; this call makes the application notify its observers.
    qv::ui::Application::shared().appearanceMayHaveChanged();
    EXPECT_EQ(told, std::vector<std::string>{"DarkAquaActive"});
    EXPECT_EQ(lastPage(modern()).first, "<body class=\"DarkAquaActive\">");
    // Kept to show later that the sheet was recoloured again and not merely served once more.
    const std::string darkStyles = resourceText(*view, "/css/USStyles.css");

    view->setAppearance("Aqua");
    EXPECT_FALSE(view->observingAppearance());
    qv::foundation::setDesktopColorSchemeOverride(qv::foundation::DesktopColorScheme::PreferLight);
    qv::ui::Application::shared().appearanceMayHaveChanged();
    // Still one entry: the second desktop change no longer reaches the view.
    EXPECT_EQ(told.size(), 1u);
    // Setting the appearance does not rebuild the page, so the test does both steps itself, styles
    // first.
    view->reloadStyles();
    view->reload();
    EXPECT_EQ(lastPage(modern()).first, "<body class=\"AquaActive\">");
    EXPECT_TRUE(resourceText(*view, "/css/USStyles.css") != darkStyles);
}

}  // namespace
}  // namespace qv::kit::test
