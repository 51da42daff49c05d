// Which pages reach native code, on the real engines: the main frame of a page the engine's
// owner loaded does (the control of every row); a frame of another origin inside it, and a page
// reached from it by navigating away, reach no message handler, page global, bridge,
// frame-finished report or private-scheme resource. Frames and outside pages come from a plain
// HTTP server on the loopback address, so their origin is another one.

#include <algorithm>

#include "display/EngineFixture.h"
#include "qv/foundation/JSON.h"
#include "support/LocalTLSServer.h"
#include "support/MainLoop.h"

namespace qv::web::testing {
namespace {

// Every attempt a foreign page makes, in one script: post to the message handlers (as they are,
// and through the engine's relay with a made-up secret), call the page global, open the bridge
// with a made-up token, report a frame load 50 times, and include the private-scheme script
// that carries the page's values.
constexpr const char* Attempts = R"(<script>
    function attempt(f) { try { f(); } catch (e) {} }
    var handlers = window.webkit && window.webkit.messageHandlers;
    attempt(function () { handlers.ping.postMessage('leak'); });
    attempt(function () { handlers.__qvRelay.postMessage({ secret: '', name: 'ping', body: 'leak' }); });
    attempt(function () { window.runner.postMessage('leak'); });
    attempt(function () { parent.runner.postMessage('leak'); });
    attempt(function () {
        var request = new XMLHttpRequest();
        request.open('POST', 'qvbridge://engine/00000000-0000-0000-0000-000000000000/runner', false);
        request.send('"leak"');
    });
    for (var i = 0; i < 50; i++) {
        attempt(function () { handlers.qvFrameLoaded.postMessage('http://forged.invalid/'); });
        attempt(function () { handlers.qvFrameLoaded.postMessage({ secret: '', url: 'http://forged.invalid/' }); });
    }
</script>
<script src="qvtp://source/values.js"></script>
<script>
    attempt(function () { parent.postMessage('values: ' + typeof window.pageValues, '*'); });
</script>)";

// What the owner's own page does: its main frame posts and calls the global (these must arrive).
constexpr const char* OwnPost = R"(<script>
    if (window.webkit.messageHandlers.ping) window.webkit.messageHandlers.ping.postMessage('own');
    if (window.runner) window.runner.postMessage('own');
    window.report = '';
    window.addEventListener('message', function (event) { window.report = String(event.data); });
</script>)";

class Echo final : public ScriptObject {
public:
    std::vector<std::string> bodies;
    core::Value postMessage(std::string_view body) override {
        bodies.emplace_back(body);
        return core::Value("ok");
    }
};

struct Case {
    const char* name;
    // The owner's page; "SERVER/" stands for the foreign origin.
    std::string page;
    // How the foreign page shows: a frame (reports to the owner's page) or the main frame
    // reached by a link.
    bool navigatesAway;
};

std::string withServer(std::string text, const std::string& server) {
    for (std::size_t at; (at = text.find("SERVER/")) != std::string::npos;) text.replace(at, 7, server);
    return text;
}

class PageTrustTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        ourEcho = std::make_shared<Echo>();
        if (GetParam() == EngineKind::Modern)
            ASSERT_TRUE(modern().addScriptMessageHandler(std::weak_ptr<ScriptMessageHandler>(ourRecorder), "ping"));
        else
            legacy().setWindowScriptObjectValue(ourEcho, "runner");
        table()["/values.js"] = {"window.pageValues = {secret: 'bound value'};", "application/javascript", true};
    }
    void TearDown() override {
        if (GetParam() == EngineKind::Modern)
            modern().removeScriptMessageHandlerForName("ping");
        else
            legacy().removeWindowScriptObjectValue("runner");
    }

    // The bodies that reached native code, in order.
    std::vector<std::string> arrived() const {
        std::vector<std::string> bodies = ourEcho->bodies;
        for (const ScriptMessage& message : recorder().messages) bodies.push_back(message.body);
        return bodies;
    }
    bool valuesServed() const {
        const std::vector<std::string>& paths =
            GetParam() == EngineKind::Modern ? handler().requested : recorder().legacyRequested;
        return std::find(paths.begin(), paths.end(), "/values.js") != paths.end();
    }

    static inline std::shared_ptr<Echo> ourEcho;
};

TEST_P(PageTrustTest, OnlyTheMainFrameOfTheOwnersPageReachesNativeCode) {
    LocalTLSServer server(std::map<std::string, std::string>{{"/foreign.html", Attempts}});
    const std::string foreign = server.url() + "foreign.html";
    const Case cases[] = {
        {"a frame of another origin", std::string(OwnPost) + "<iframe src='SERVER/foreign.html'></iframe>", false},
        {"a frame of another origin, added by the page later",
         std::string(OwnPost) + "<script>setTimeout(function () { var f = document.createElement('iframe');"
                                "f.src = 'SERVER/foreign.html'; document.body.appendChild(f); }, 50);</script>",
         false},
        {"an outside page reached by a link of the main frame",
         std::string(OwnPost) + "<a id='out' href='SERVER/foreign.html'>out</a>", true},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        EngineTest::SetUp();
        table()["/values.js"] = {"window.pageValues = {secret: 'bound value'};", "application/javascript", true};
        ourEcho->bodies.clear();
        ASSERT_TRUE(loadAndWait(withServer(row.page, server.url())));
        ASSERT_TRUE(runUntil([&] { return !arrived().empty(); }));  // the owner's page is heard
        EXPECT_EQ(arrived(), std::vector<std::string>{"\"own\""});

        if (row.navigatesAway) {
            const int before = GetParam() == EngineKind::Modern ? recorder().finishedNavigations
                                                                : recorder().mainFrameLoads();
            evaluate("document.getElementById('out').click(); 'clicked'");
            ASSERT_TRUE(runUntil([&] {
                return (GetParam() == EngineKind::Modern ? recorder().finishedNavigations
                                                         : recorder().mainFrameLoads()) > before;
            }));
            EXPECT_EQ(engine().URL().value_or(""), foreign);
        } else {
            ASSERT_TRUE(runUntil([&] { return evaluate("window.report") != ""; }));
            EXPECT_EQ(evaluate("window.report"), "values: undefined");
        }
        runFor(std::chrono::milliseconds(300));  // room for late messages
        EXPECT_EQ(arrived(), std::vector<std::string>{"\"own\""});
        EXPECT_FALSE(valuesServed());
        if (GetParam() == EngineKind::Legacy && !row.navigatesAway) {
            // One report for the frame, one for the main frame: none of the 100 forged ones.
            EXPECT_EQ(recorder().finishedFrames.size(), 2u);
        }
    }
}

// The bridge token of one page opens nothing once another page is loaded, and a page the owner
// did not load never learns the one that is valid then.
TEST_P(PageTrustTest, TheBridgeTokenIsNewForEveryPage) {
    if (GetParam() != EngineKind::Legacy) GTEST_SKIP() << "the bridge is the legacy kind's";
    // The owner's page can see its own bridge address (by wrapping the request's open).
    const std::string spy = R"(<script>
        var open = XMLHttpRequest.prototype.open;
        XMLHttpRequest.prototype.open = function (method, url) {
            window.bridgeURL = url; return open.apply(this, arguments); };
        runner.postMessage('own');
    </script>)";
    ASSERT_TRUE(loadAndWait(spy));
    const std::string first = evaluate("window.bridgeURL");
    ASSERT_TRUE(first.starts_with("qvbridge://engine/")) << first;
    ASSERT_TRUE(loadAndWait(spy));
    const std::string second = evaluate("window.bridgeURL");
    EXPECT_NE(first, second);
    EXPECT_EQ(evaluate("(function () { var request = new XMLHttpRequest(); request.open('POST', '" + first +
                       "', false); try { request.send('\"stale\"'); } catch (e) { return 'refused'; }"
                       " return 'answered ' + request.status; })()"),
              "refused");
    EXPECT_EQ(ourEcho->bodies, (std::vector<std::string>{"\"own\"", "\"own\""}));
}

// Pages the owner loaded, and pages of their own origin reached from them, keep their channels;
// a move back by the owner to a page it loaded finds them again.
TEST_P(PageTrustTest, PagesOfTheSameOriginAndTheOwnersHistoryMovesKeepTheirChannels) {
    table()["/first.html"] = {std::string(OwnPost) + "<a id='next' href='next.html'>next</a>", "text/html", false};
    table()["/next.html"] = {OwnPost, "text/html", false};
    engine().loadRequest(URLRequest(*foundation::URL::URLWithString("qvtp://source/first.html")));
    ASSERT_TRUE(runUntil([&] { return arrived().size() == 1; }));
    evaluate("document.getElementById('next').click(); 'clicked'");
    ASSERT_TRUE(runUntil([&] { return arrived().size() == 2; })) << engine().URL().value_or("");
    EXPECT_EQ(engine().URL().value_or(""), "qvtp://source/next.html");

    ASSERT_TRUE(engine().canGoBack());
    engine().goBack();
    ASSERT_TRUE(runUntil([&] { return engine().URL() == "qvtp://source/first.html"; }));
    // The page may come back from the page cache without running its scripts again: ask it.
    runUntil([&] { return arrived().size() == 3; }, std::chrono::milliseconds(500));
    if (arrived().size() == 2)
        evaluate("if (window.webkit.messageHandlers.ping) window.webkit.messageHandlers.ping.postMessage('own');"
                 "if (window.runner) window.runner.postMessage('own'); 'posted'");
    ASSERT_TRUE(runUntil([&] { return arrived().size() == 3; }));
}

// HTML text loaded without a base URL is the owner's page too.
TEST_P(PageTrustTest, APageLoadedWithoutABaseURLReachesNativeCode) {
    const int before = GetParam() == EngineKind::Modern ? recorder().finishedNavigations : recorder().mainFrameLoads();
    engine().loadHTMLString(OwnPost, std::nullopt);
    ASSERT_TRUE(runUntil([&] {
        return (GetParam() == EngineKind::Modern ? recorder().finishedNavigations : recorder().mainFrameLoads()) >
               before;
    }));
    EXPECT_TRUE(runUntil([&] { return arrived().size() == 1; })) << engine().URL().value_or("(none)");
}

INSTANTIATE_TEST_SUITE_P(Kinds, PageTrustTest, ::testing::Values(EngineKind::Modern, EngineKind::Legacy), kindName);

}  // namespace
}  // namespace qv::web::testing
