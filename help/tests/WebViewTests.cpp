// The page view: which engine it makes, the navigation rule, script handlers on both engines,
// script evaluation's timing, and the ready handler.
#include "HelpFixture.h"

#include <qv/ui/Window.h>

namespace qv::help::test {
namespace {

// Keeps every question and notice the view sends its delegate, in order, as a verb and a URL, so a
// test can compare the whole exchange as text.
class RecordingDelegate : public QVHelpWebViewDelegate {
public:
    void addURLToHistory(const qv::foundation::URL& url) override {
        calls.push_back("history " + url.lastPathComponent());
    }
    bool isSearchURL(const qv::foundation::URL& url) override {
        calls.push_back("search? " + url.lastPathComponent());
        // The test decides by file name what counts as a search: search-term gives true and
        // page.html gives false, which makes the view cancel the first and allow the second.
        return url.lastPathComponent().starts_with("search-");
    }
    void openExternalURL(const qv::foundation::URL& url) override {
        calls.push_back("external " + url.absoluteString());
    }
    std::vector<std::string> calls;
};

class WebViewTest : public HelpTest {
protected:
    // Api 0 asks for the modern engine and 1 for the legacy one. Both the api and the delegate are
    // set before layout() or a load makes the engine. Views of one test share one delegate, so
    // their calls land in the same list.
    std::shared_ptr<QVHelpWebView> makeView(std::int32_t api) {
        auto view = QVHelpWebView::make({0, 0, 400, 300});
        view->setApi(api);
        view->setDelegate(myDelegate);
        return view;
    }
    qv::web::NavigationAction action(const std::string& url) {
        // The parsed URL is dereferenced unchecked, so callers must pass text that parses as a
        // URL.
        return {qv::web::URLRequest(*qv::foundation::URL::URLWithString(url))};
    }
    std::shared_ptr<RecordingDelegate> myDelegate = std::make_shared<RecordingDelegate>();
};

TEST_F(WebViewTest, EngineChoiceAndPlacement) {
    const auto view = makeView(0);
    EXPECT_FALSE(view->canGoBack()) << "no engine yet";
    // The engine is made here, on the first layout, not in make() or setApi().
    view->layout();
    ASSERT_TRUE(view->wkWebView());
    EXPECT_FALSE(view->webView());
    EXPECT_EQ(view->subviews().size(), 1u);
    EXPECT_EQ(view->constraints().size(), 4u) << "pinned to the four edges";
    // The frame goes from 400 by 300 to 500 by 200, and only the next layout pass carries that
    // through the four constraints to the engine's view.
    view->setFrame({0, 0, 500, 200});
    view->layout();
    EXPECT_EQ(view->subviews()[0]->frame(), qv::ui::Rect(0, 0, 500, 200));

    const auto legacy = makeView(1);
    // A load makes the engine too, without any layout before it.
    legacy->loadURL(fileURL("index.html"));
    EXPECT_TRUE(legacy->webView());
    EXPECT_FALSE(legacy->wkWebView());
    // Without a modern engine, api 0 falls back to the legacy one. The provider is changed before
    // the new view's layout, when the choice is made.
    myProvider->setHasModernEngine(false);
    const auto fallback = makeView(0);
    fallback->layout();
    EXPECT_TRUE(fallback->webView());
}

// A file URL is first reported to the history and then tested as a search, and a search is
// cancelled. An outside URL goes straight to openExternalURL and is cancelled without a history
// call.
TEST_F(WebViewTest, NavigationRuleOnBothEngines) {
    const struct {
        const char* url;
        bool allowed;
        std::vector<std::string> calls;
    } cases[] = {
        {"file:///book/page.html", true, {"history page.html", "search? page.html"}},
        {"file:///book/search-term", false, {"history search-term", "search? search-term"}},
        {"https://example.org/", false, {"external https://example.org/"}},
    };
    for (const std::int32_t api : {0, 1}) {
        const auto view = makeView(api);
        view->layout();
        for (const auto& c : cases) {
            myDelegate->calls.clear();
            std::optional<qv::web::NavigationPolicy> policy;
            if (api == 0) {
                policy = myProvider->modernEngines().back()->askNavigationPolicy(action(c.url));
            } else {
                policy = myProvider->legacyEngines().back()->askNavigationPolicy(action(c.url), {});
                // A link that asks for a new window must get the same answer as a plain
                // navigation. This second question adds its own entries to the delegate's list.
                EXPECT_EQ(myProvider->legacyEngines().back()->askNewWindowPolicy(action(c.url), "_blank"), policy);
            }
            EXPECT_EQ(policy, c.allowed ? qv::web::NavigationPolicy::Allow : qv::web::NavigationPolicy::Cancel)
                << c.url;
            // Only the leading entries are compared, because the new window question on the legacy
            // engine has recorded more after them. For page.html that is two entries, for the
            // outside address one.
            EXPECT_EQ(std::vector<std::string>(myDelegate->calls.begin(), myDelegate->calls.begin() + c.calls.size()),
                      c.calls)
                << c.url;
        }
    }
}

TEST_F(WebViewTest, ModernHandlersInstallAtTheNextCommit) {
    const auto view = makeView(0);
    view->layout();
    auto& engine = *myProvider->modernEngines().back();
    std::vector<std::string> bodies;
    // The body arrives already parsed, so the JSON text "one" with its quotes becomes the string
    // one. A question mark would show a body that is no string.
    view->addScriptHandler(
        [&](const qv::core::Value& body) -> qv::core::Value {
            bodies.push_back(body.string() ? *body.string() : "?");
            return "OK";
        },
        "first");
    EXPECT_FALSE(engine.postScriptMessage("first", "\"x\"")) << "pending until a commit";
    engine.fireDidCommitNavigation();
    EXPECT_TRUE(engine.postScriptMessage("first", "\"one\""));
    // The engine has already committed a page, yet a handler added now still waits for the next
    // commit.
    view->addScriptHandler([&](const qv::core::Value&) -> qv::core::Value { return "OK"; }, "late");
    EXPECT_FALSE(engine.postScriptMessage("late", "1"));
    engine.fireDidCommitNavigation();
    EXPECT_TRUE(engine.postScriptMessage("late", "1"));
    EXPECT_TRUE(engine.postScriptMessage("first", "\"two\"")) << "installed handlers stay";
    // The message x, posted before the first commit, is absent: it was refused, not kept for later
    // delivery.
    EXPECT_EQ(bodies, (std::vector<std::string>{"one", "two"}));

    // Cleared so that the empty check below sees only what adding and removing the pending key
    // did.
    engine.clearCalls();
    view->addScriptHandler([](const qv::core::Value&) -> qv::core::Value { return {}; }, "pending");
    view->removeScriptHandlerForKey("pending");
    EXPECT_TRUE(engine.calls().empty()) << "a pending key never reaches the engine";
    view->removeScriptHandlerForKey("first");
    EXPECT_EQ(engine.callsNamed("removeScriptMessageHandlerForName").size(), 1u);
    EXPECT_FALSE(engine.postScriptMessage("first", "1"));
}

TEST_F(WebViewTest, LegacyHandlersAreGivenToEveryFrameWithReadyPerFrame) {
    const auto view = makeView(1);
    view->layout();
    auto& engine = *myProvider->legacyEngines().back();
    int ready = 0;
    view->setReadyHandler([&] { ++ready; });
    view->addScriptHandler([](const qv::core::Value& body) -> qv::core::Value { return body; }, "echo");
    // Each finished frame, the outer page and then the inner one, runs the ready handler once and
    // sets the script object once, giving 2 for both counts.
    engine.fireDidFinishLoadForFrame({"file:///book/frames.html", true});
    engine.fireDidFinishLoadForFrame({"file:///book/inner.html", false});
    EXPECT_EQ(ready, 2);
    EXPECT_EQ(engine.callsNamed("setWindowScriptObjectValue").size(), 2u);
    const auto reply = engine.pagePostMessage("echo", "\"hello\"");
    ASSERT_TRUE(reply && reply->string());
    EXPECT_EQ(*reply->string(), "hello");
    EXPECT_EQ(view->scriptHandlers().size(), 1u) << "kept for later pages";
    // Page scripts see the method without the selector's colon, and of the two names tried only
    // postMessage: is open to them.
    EXPECT_EQ(QVHelpScriptRunner::webScriptNameForSelector("postMessage:"), "postMessage");
    EXPECT_FALSE(QVHelpScriptRunner::isSelectorExcludedFromWebScript("postMessage:"));
    EXPECT_TRUE(QVHelpScriptRunner::isSelectorExcludedFromWebScript("handler"));
}

TEST_F(WebViewTest, ScriptCompletionTimingPerEngine) {
    const auto none = makeView(0);
    bool called = false;
    none->executeJavaScript("1", [&](const qv::core::Value&) { called = true; });
    EXPECT_FALSE(called) << "no engine: never";

    const auto legacy = makeView(1);
    legacy->layout();
    // Set before the script runs, because the legacy engine calls the completion inside
    // executeJavaScript().
    myProvider->legacyEngines().back()->setEvaluationAnswerer([](const std::string&) { return "42"; });
    std::string result;
    legacy->executeJavaScript("6*7", [&](const qv::core::Value& value) { result = value.description(); });
    EXPECT_EQ(result, "42") << "before the call returns";

    const auto modernView = makeView(0);
    modernView->layout();
    auto& engine = *myProvider->modernEngines().back();
    // Emptied because the legacy result was also 42 and would otherwise hide a completion that
    // never ran.
    result.clear();
    modernView->executeJavaScript("6*7", [&](const qv::core::Value& value) { result = value.description(); });
    EXPECT_EQ(result, "");
    // The modern completion stays pending until the engine answers, so the result is still empty
    // just above and 42 only after this call.
    ASSERT_TRUE(engine.answerNextEvaluation(qv::core::Value(42)));
    EXPECT_EQ(result, "42");
    modernView->executeJavaScript("broken(", [&](const qv::core::Value& value) { result = value.description(); });
    ASSERT_TRUE(engine.answerNextEvaluation(std::unexpected(qv::core::Error("test", 1, "script error"))));
    EXPECT_EQ(result, "(null)") << "an error reaches the completion as no result";
}

}  // namespace
}  // namespace qv::help::test
