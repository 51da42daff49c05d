// The page ↔ native channels on the real engine: the modern kind's message handlers (a round
// trip page → native → page) and asynchronous evaluation; the legacy kind's page globals, whose
// postMessage returns the native reply at once, and its synchronous evaluation.

#include <chrono>

#include "display/EngineFixture.h"
#include "qv/foundation/JSON.h"
#include "support/MainLoop.h"

namespace qv::web::testing {
namespace {

// Exercises both directions between page script and native code on a live engine. Each fixture is
// instantiated for one engine kind, so its tests call modern() or legacy() without checking the
// parameter. Modern tests register the shared recorder under a handler name, load a page that
// posts, and run the main loop until the message is recorded. Legacy tests install a ScriptObject
// as a page global and read its reply out of the very script that called it. Engines and recorder
// are static, so names, globals and delegates a test installs are taken out again at its end.
class ModernBridgeTest : public EngineTest {};

TEST_P(ModernBridgeTest, AMessageGoesToNativeAndTheAnswerComesBack) {
    // The weak_ptr owns nothing; the static ourRecorder keeps the recorder alive while the name is
    // registered.
    ASSERT_TRUE(modern().addScriptMessageHandler(std::weak_ptr<ScriptMessageHandler>(ourRecorder), "ping"));
    EXPECT_FALSE(modern().addScriptMessageHandler(std::weak_ptr<ScriptMessageHandler>(ourRecorder),
                                                  "ping"));  // the name is taken
    // Runs after the recorder has stored the message. The page's n of 41 goes back as
    // window.pong(42); a body that is not JSON, or has no integer n, would count as 0 and send 1.
    recorder().onMessage = [](ModernWebEngine& engine, const ScriptMessage& message) {
        std::optional<core::Value> body = foundation::readJSONData(message.body);
        const std::int64_t n = body && body->find("n") ? body->find("n")->integer().value_or(0) : 0;
        engine.evaluateJavaScript("window.pong(" + std::to_string(n + 1) + ")", nullptr);
    };
    // The script defines pong before it posts, because the native answer calls it by name.
    ASSERT_TRUE(loadAndWait(R"(<script>
        window.pong = function (n) { window.answer = n; };
        window.webkit.messageHandlers.ping.postMessage({n: 41, text: 'über'});
    </script>)"));
    ASSERT_TRUE(runUntil([&] { return evaluate("String(window.answer)") == "42"; }));
    ASSERT_EQ(recorder().messages.size(), 1u);
    EXPECT_EQ(recorder().messages[0].name, "ping");
    // Comparing parsed values keeps the JSON text's spacing out of the test, while the "ü" shows
    // that non-ASCII text survives the trip.
    EXPECT_EQ(foundation::readJSONData(recorder().messages[0].body),
              core::Value(core::Dictionary{{"n", 41}, {"text", "über"}}));

    // Posts to a removed name reach nothing.
    modern().removeScriptMessageHandlerForName("ping");
    recorder().onMessage = nullptr;
    // The evaluation's result is ignored, so it does not matter whether the post throws in the
    // page or goes nowhere.
    evaluate("window.webkit.messageHandlers.ping.postMessage({n: 1}); 'posted'");
    // There is no event to wait for when nothing should happen, so the loop runs for a fixed time
    // in which a stray message could still arrive.
    runFor(std::chrono::milliseconds(200));
    EXPECT_EQ(recorder().messages.size(), 1u);
}

// The page's loop ends once the weak reference is empty or the round count reaches 40, and it
// posts in either case.
TEST_P(ModernBridgeTest, MessagesStillGoToNativeAfterTheEngineCollectedGarbage) {
    ASSERT_TRUE(modern().addScriptMessageHandler(std::weak_ptr<ScriptMessageHandler>(ourRecorder), "later"));
    // The page makes garbage until the collector has run (it took window.webkit with it, and
    // the handlers set on it, when only the engine's weak wrapper cache held it), then posts.
    ASSERT_TRUE(loadAndWait(R"(<script>
        var namespace = new WeakRef(window.webkit);
        // Rounds are tasks of their own (a weak reference holds until its task ends), sent
        // through a channel, which a hidden page does not slow down as it does timers.
        var channel = new MessageChannel(), round = 0;
        channel.port1.onmessage = function () {
            for (var i = 0; i < 5; ++i) new Array(100000).fill(round);
            if (namespace.deref() !== undefined && ++round < 40) {
                channel.port2.postMessage(0);
                return;
            }
            window.rounds = round;
            window.webkit.messageHandlers.later.postMessage({round: round});
        };
        channel.port2.postMessage(0);
    </script>)"));
    // The outcome is kept rather than asserted here, because a failing ASSERT returns at once and
    // would leave "later" registered on the shared engine.
    const bool heard = runUntil([&] { return !recorder().messages.empty(); }, std::chrono::seconds(10));
    modern().removeScriptMessageHandlerForName("later");
    ASSERT_TRUE(heard) << "after " << evaluate("String(window.rounds)") << " rounds";
    EXPECT_EQ(recorder().messages[0].name, "later");
}

TEST_P(ModernBridgeTest, EvaluationAnswersLaterWithTheValueOrTheError) {
    ASSERT_TRUE(loadAndWait("<p>page</p>"));
    bool answered = false;
    modern().evaluateJavaScript("1 + 1", [&](core::Result<core::Value>) { answered = true; });
    EXPECT_FALSE(answered);  // never before the call returns
    EXPECT_EQ(evaluate("({a: [1, 'two'], b: null})"), R"({"a":[1,"two"],"b":null})");
    EXPECT_EQ(evaluate("undefined"), "null");
    // Only the seven characters of "(error)" are compared, so the engine's own wording after them
    // may vary.
    EXPECT_EQ(evaluate("throw new Error('broken')").substr(0, 7), "(error)");
}

INSTANTIATE_TEST_SUITE_P(Kind, ModernBridgeTest, ::testing::Values(EngineKind::Modern), kindName);

class Echo final : public ScriptObject {
public:
    std::vector<std::string> bodies;
    core::Value postMessage(std::string_view body) override {
        // Stores the raw JSON text, copied out of the view. The reply wraps the parsed value: a
        // body of 1 returns {"echo":1}, and unreadable JSON returns a null echo.
        bodies.emplace_back(body);
        std::optional<core::Value> value = foundation::readJSONData(body);
        return core::Value(core::Dictionary{{"echo", value.value_or(core::Value())}});
    }
};

class LegacyBridgeTest : public EngineTest {};

TEST_P(LegacyBridgeTest, PostMessageReturnsTheNativeReplyAtOnce) {
    auto echo = std::make_shared<Echo>();
    ASSERT_TRUE(loadAndWait("<p>first page</p>"));
    // Set after the page has loaded, so the next line checks that the global also reaches a page
    // already showing.
    legacy().setWindowScriptObjectValue(echo, "runner");
    EXPECT_EQ(legacy().stringByEvaluatingJavaScriptFromString("JSON.stringify(runner.postMessage({n: 1}))"),
              R"({"echo":{"n":1}})");

    // Later pages have the global from their first script on; the reply is there synchronously.
    ASSERT_TRUE(loadAndWait(R"(<script>
        window.early = JSON.stringify(runner.postMessage(['early', 2]));
        var start = performance.now();
        for (var i = 0; i < 200; i++) runner.postMessage(i);
        window.perCall = (performance.now() - start) / 200;
    </script>)"));
    EXPECT_EQ(legacy().stringByEvaluatingJavaScriptFromString("window.early"), R"({"echo":["early",2]})");
    // std::stod throws if the page's script stopped before setting perCall, since the text is then
    // "undefined".
    const double perCall = std::stod(legacy().stringByEvaluatingJavaScriptFromString("String(window.perCall)"));
    std::printf("legacy postMessage: %.3f ms per call\n", perCall);
    EXPECT_LT(perCall, 20.0);
    // One call on the first page, one for 'early' and 200 from the loop make 202.
    EXPECT_EQ(echo->bodies.size(), 202u);

    // Only this engine's token opens the bridge.
    EXPECT_EQ(legacy().stringByEvaluatingJavaScriptFromString(R"((function () {
        var request = new XMLHttpRequest();
        request.open('POST', 'qvbridge://engine/00000000-0000-0000-0000-000000000000/runner', false);
        try { request.send('1'); } catch (e) { return 'refused'; }
        return 'answered ' + request.status;
    })())"),
              "refused");
    // The unchanged count shows that the refused request did not reach the object either, which
    // the page's exception alone would not prove.
    EXPECT_EQ(echo->bodies.size(), 202u);

    legacy().removeWindowScriptObjectValue("runner");
    EXPECT_EQ(legacy().stringByEvaluatingJavaScriptFromString("typeof window.runner"), "undefined");
}

// Asks the page for something synchronously while the page waits for its reply.
class Reentrant final : public ScriptObject {
public:
    // Must be set before the global is installed, since postMessage uses it unchecked.
    LegacyWebEngine* engine = nullptr;
    // Differs from the empty text of a refusal, so the test can tell "refused" from "never
    // called".
    std::string answer = "(not asked)";
    core::Value postMessage(std::string_view) override {
        answer = engine->stringByEvaluatingJavaScriptFromString("'from inside'");
        return core::Value("replied");
    }
};

// The outer evaluation waits for the page, the page waits for the reply, and the reply asks the
// page again. Unless the inner request is refused, each would wait on the next; the five-second
// limit tells a prompt refusal from a long wait.
TEST_P(LegacyBridgeTest, ASynchronousScriptFromInsideAReplyIsRefusedAtOnce) {
    auto reentrant = std::make_shared<Reentrant>();
    reentrant->engine = &legacy();
    ASSERT_TRUE(loadAndWait("<p>page</p>"));
    legacy().setWindowScriptObjectValue(reentrant, "inner");
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(legacy().stringByEvaluatingJavaScriptFromString("inner.postMessage(1)"), "replied");
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
    EXPECT_EQ(reentrant->answer, "");
    legacy().removeWindowScriptObjectValue("inner");
}

TEST_P(LegacyBridgeTest, SynchronousEvaluationGivesText) {
    ASSERT_TRUE(loadAndWait("<p>page</p>"));
    EXPECT_EQ(legacy().stringByEvaluatingJavaScriptFromString("'a' + 'b'"), "ab");
    EXPECT_EQ(legacy().stringByEvaluatingJavaScriptFromString("6 * 7"), "42");
    EXPECT_EQ(legacy().stringByEvaluatingJavaScriptFromString("undefined"), "");
    // A thrown error and undefined both give empty text, so a caller cannot tell them apart by the
    // result.
    EXPECT_EQ(legacy().stringByEvaluatingJavaScriptFromString("throw new Error('x')"), "");
}

INSTANTIATE_TEST_SUITE_P(Kind, LegacyBridgeTest, ::testing::Values(EngineKind::Legacy), kindName);

}  // namespace
}  // namespace qv::web::testing

namespace qv::web::testing {
namespace {

// Handlers added when the navigation commits answer the page's first scripts.
class CommitTimeHandlers final : public NavigationDelegate {
public:
    std::shared_ptr<ScriptMessageHandler> handler;
    bool finished = false;
    void webViewDidFinishNavigation(ModernWebEngine&, const Navigation&) override { finished = true; }
    void webViewDidCommitNavigation(ModernWebEngine& engine, const Navigation&) override {
        // A name can be held only once, so a further commit with this delegate must not add it
        // again.
        if (!engine.hasScriptMessageHandlerForName("early")) engine.addScriptMessageHandler(handler, "early");
    }
};

class CommitBridgeTest : public EngineTest {};

TEST_P(CommitBridgeTest, HandlersAddedAtCommitHearThePagesFirstScript) {
    auto delegate = std::make_shared<CommitTimeHandlers>();
    delegate->handler = ourRecorder;
    // This replaces the recorder as delegate, so its navigation counts stand still during the
    // load; the test watches messages and the delegate's own flag instead.
    modern().setNavigationDelegate(delegate);
    modern().loadHTMLString(R"(<script>window.webkit.messageHandlers.early.postMessage('first');</script>)",
                            foundation::URL::URLWithString("qvtp://source/"));
    const bool heard = runUntil([&] { return !recorder().messages.empty(); }, std::chrono::seconds(5));
    // Waits before the recorder is put back; otherwise this page's finish could be counted in a
    // later test.
    runUntil([&] { return delegate->finished; });  // the page's end belongs to this test
    modern().setNavigationDelegate(ourRecorder);
    modern().removeScriptMessageHandlerForName("early");
    ASSERT_TRUE(heard);
    // Bodies arrive as JSON text, so a posted string keeps its quotes.
    EXPECT_EQ(recorder().messages[0].body, "\"first\"");
}

INSTANTIATE_TEST_SUITE_P(Kind, CommitBridgeTest, ::testing::Values(EngineKind::Modern), kindName);

}  // namespace
}  // namespace qv::web::testing
