// The page's messages and the scripts the view evaluates in return.
#include <qv/foundation/MainQueue.h>

#include "BoundModel.h"
#include "WebViewFixture.h"
#include "testsupport/Files.h"

namespace qv::kit::test {
namespace {

using qv::core::Value;
using qv::testsupport::bytesOf;

// The operations table is the whole of what a page can call: an action is looked up by its full
// name, colon included. An operation returns its reply as text, or nullopt when there is nothing
// to reply.
class SavingDelegate : public QVWebViewDelegate {
public:
    const QVWebViewOperations& webViewOperations() const override {
        // Static because the function returns a reference, which must stay valid after the call.
        static const QVWebViewOperations operations = {
            {"save:",
             [](const Value& message) -> std::optional<std::string> {
                 // find gives null for an absent key, and the reply then ends in "?".
                 const Value* name = message.find("name");
                 return "saved " + (name ? name->description() : "?");
             }},
            {"quiet:", [](const Value&) -> std::optional<std::string> { return std::nullopt; }},
        };
        return operations;
    }
};

class BridgeTest : public WebViewTest {
protected:
    // The base fixture is set up first because the view is made with its help. The page is loaded
    // and its navigation committed before a test starts, so that messages and scripts have a page
    // to belong to.
    void SetUp() override {
        WebViewTest::SetUp();
        myView = makeView();
        myView->load(bytesOf("<body>"));
        modern().fireDidCommitNavigation();
        myView->bindery()->bindObject(myPrefs, "prefs");
    }
    // The scripts the page was asked to run since the last call, each answered with none.
    std::vector<std::string> takeScripts() {
        // Scripts are queued on the main queue, so the queue has to run before there is anything
        // to collect.
        qv::foundation::MainQueue::runPending();
        std::vector<std::string> scripts;
        // nextPendingScript only looks at the first waiting script; answering it is what takes it
        // off. Without the answer this loop would see the same script for ever.
        while (auto script = modern().nextPendingScript()) {
            scripts.push_back(*script);
            modern().answerNextEvaluation(Value());
        }
        return scripts;
    }

    std::shared_ptr<QVWebView> myView;
    std::shared_ptr<BoundPrefs> myPrefs = std::make_shared<BoundPrefs>();
};

TEST_F(BridgeTest, ActionsCallOnlyWhatTheDelegateListsAndTellTheTwoFailuresApart) {
    struct Case {
        const char* body;
        std::optional<std::string> reply;
        const char* logged;
    };
    // An empty log text marks the cases that succeed. A name that is no well-formed selector is
    // reported as not found, while a well-formed one outside the table is reported as not answered
    // by the delegate.
    const Case cases[] = {
        {R"({"action": "save:", "name": "report"})", "saved report", ""},
        {R"({"action": "quiet:"})", std::nullopt, ""},
        {R"("{\"action\": \"save:\", \"name\": \"as text\"}")", "saved as text", ""},  // a text holding it
        {R"({"name": "report"})", "error", "action not specified"},
        {"not json", "error", "action not specified"},
        {R"(["action"])", "error", "action not specified"},
        {R"({"action": "save:; rm -rf"})", "error", "Selector save:; rm -rf not found"},
        {R"({"action": ""})", "error", "Selector  not found"},
        {R"({"action": 5})", "error", "Selector 5 not found"},
        {R"({"action": "delete:"})", "error", "Delegate does not respond to delete:"},
    };
    // The failures must look the same with and without a delegate, so the second round repeats
    // them and skips the cases that need one to reply.
    for (bool withDelegate : {true, false}) {
        myView->setDelegate(withDelegate ? std::make_shared<SavingDelegate>() : nullptr);
        for (const auto& c : cases) {
            if (!withDelegate && std::string(c.logged).empty()) continue;
            // Empties the log, so that a message from the previous case cannot satisfy the search
            // below.
            takeLog();
            EXPECT_EQ(myView->action(c.body), c.reply) << c.body;
            // Searching for an empty text succeeds on any log, so the successful cases do not
            // prove that nothing was logged.
            EXPECT_NE(takeLog().find(c.logged), std::string::npos) << c.body;
        }
    }
    takeLog();
    // The delegate is null after the last round, so even an action that worked before is now
    // refused.
    EXPECT_EQ(myView->action(R"({"action": "save:"})"), "error");
    EXPECT_NE(takeLog().find("Delegate does not respond to save:"), std::string::npos);
}

TEST_F(BridgeTest, ABoundValueTravelsFromThePageToTheModelAndBack) {
    EXPECT_TRUE(
        modern().postScriptMessage("bindValues", R"({"bindings": ["prefs.name", "prefs.window.width", "other.x"]})"));
    // Setup succeeds although "other.x" names no registered object; that path is simply left out
    // of the initializer.
    EXPECT_TRUE(myView->bindery()->setup());
    EXPECT_EQ(takeScripts(),
              std::vector<std::string>{
                  R"(QVWebViewBindValuesInitialize({"prefs.name":"first","prefs.window.width":100.0}))"});

    // "bind-value" wins over "bind-continuousvalue"; the model's change comes back to the page.
    EXPECT_EQ(myView->valueChanged(R"({"bind-value": "prefs.name", "bind-continuousvalue": "prefs.enabled",
                                       "value": "typed"})"),
              "ok");
    EXPECT_EQ(myPrefs->myName, "typed");
    EXPECT_FALSE(myPrefs->myEnabled);
    // This change starts in the model and the one before it came from the page; both are sent to
    // the page, in the order they were made.
    ASSERT_TRUE(myPrefs->setValueForKeyPath(640, "window.width"));
    EXPECT_EQ(takeScripts(),
              (std::vector<std::string>{R"(QVWebViewBindValueChanged("prefs.name", {"value":"typed"}))",
                                        R"(QVWebViewBindValueChanged("prefs.window.width", {"value":640.0}))"}));

    // A later page's key paths get no change callback, but the initializer is sent again.
    EXPECT_EQ(myView->bindValues(R"({"bindings": ["prefs.enabled"]})"), "ok");
    ASSERT_TRUE(myPrefs->setValueForKey(true, "enabled"));
    EXPECT_EQ(takeScripts(),
              std::vector<std::string>{
                  R"(QVWebViewBindValuesInitialize({"prefs.name":"typed","prefs.window.width":640.0}))"});
    // Without "bind-value" the continuous key is used. The write reaches the model, but no script
    // follows because this path has no change callback.
    EXPECT_EQ(myView->valueChanged(R"({"bind-continuousvalue": "prefs.enabled", "value": false})"), "ok");
    EXPECT_TRUE(takeScripts().empty());
    // An initializer built now does include "prefs.enabled", unlike the one sent above.
    EXPECT_NE(myView->buildBindingsInitializer().find(R"("prefs.enabled":false)"), std::string::npos);
}

TEST_F(BridgeTest, ValueChangesThatNameNoWritableValueAreAnsweredAsSuch) {
    struct Case {
        const char* body;
        const char* reply;
        const char* logged;
    };
    // Both a binding key and a "value" are required. A path without a registered identifier still
    // counts as handled, whereas an unknown property of a registered object is an error.
    const Case cases[] = {
        {R"({"bind-value": "prefs.name"})", "error", "valueChanged binding not specified"},
        {R"({"value": "x"})", "error", "valueChanged binding not specified"},
        {"[1, 2]", "error", "valueChanged binding not specified"},
        {R"({"bind-value": "nobody.name", "value": "x"})", "ok", ""},  // no binding: the write goes nowhere
        {R"({"bind-value": "name", "value": "x"})", "ok", ""},
        {R"({"bind-value": "prefs.missing", "value": "x"})", "error", "Failed to set prefs.missing"},
    };
    for (const auto& c : cases) {
        takeLog();
        EXPECT_EQ(myView->valueChanged(c.body), c.reply) << c.body;
        EXPECT_NE(takeLog().find(c.logged), std::string::npos) << c.body;
    }
    // The first case names this property but carries no value, so it must not have been cleared.
    EXPECT_EQ(myPrefs->myName, "first");
    // A body that cannot be parsed is still answered with "ok"; it merely leaves nothing to
    // initialize.
    EXPECT_EQ(myView->bindValues("not json"), "ok");
    EXPECT_TRUE(myView->bindery()->setup());
    EXPECT_TRUE(takeScripts().empty());  // no "bindings": no initializer
}

TEST_F(BridgeTest, ScriptsQuoteWhatThePageNamedSoItCannotEndTheLiteral) {
    myView->changeValue(Value(1), std::string("a\"b'c\\"));
    myView->changeValue(std::nullopt, std::string("prefs.name"));
    myView->changeValue(Value(qv::core::Data{1, 2}), std::string("prefs.name"));  // no JSON form: nothing
    // Three calls give one script, since an absent value and raw data are both dropped.
    EXPECT_EQ(takeScripts(), std::vector<std::string>{R"(QVWebViewBindValueChanged("a\"b\'c\\", {"value":1}))"});
}

TEST_F(BridgeTest, DeactivationSavesTheSelectionOnceAndTheNextFinishedPageRestoresIt) {
    const auto pages = [&] { return modern().callsNamed("loadHTMLString").size(); };
    // The fixture has already loaded a page, so the test compares with this count instead of a
    // fixed number.
    const std::size_t before = pages();
    myView->activate();  // already active: nothing
    EXPECT_EQ(pages(), before);

    myView->deactivate();
    // The second call must neither load the page again nor ask for the selection again.
    myView->deactivate();
    EXPECT_EQ(pages(), before + 1);
    EXPECT_EQ(lastPage(modern()).first, "<body class=\"AquaInactive\">");
    ASSERT_EQ(modern().nextPendingScript(), "QVWebViewDeactivate()");
    // The page answers with a text that holds a JSON object; its three fields become the saved
    // focus and selection, which activation will send back.
    modern().answerNextEvaluation(Value(R"({"focusedElement": "name", "startSelection": 2, "endSelection": 5})"));
    EXPECT_TRUE(takeScripts().empty());  // saved once
    EXPECT_EQ(myView->focusedElement(), "name");

    myView->activate();
    EXPECT_EQ(lastPage(modern()).first, "<body class=\"AquaActive\">");
    auto trust = std::make_shared<qv::web::scripted::ScriptedServerTrust>(
        qv::web::TrustResult::Unspecified, std::vector<std::optional<std::string>>{"example.org"});
    modern().setServerTrust(trust);
    // Finishing the page is what triggers the restore; activate alone only loads the page with the
    // active class.
    modern().fireDidFinishNavigation();
    EXPECT_EQ(takeScripts(), std::vector<std::string>{
                                 "QVWebViewActivate({focusedElement: 'name', startSelection: 2, endSelection: 5})"});
    // A page that restores a selection does not evaluate the server's trust; the count moves only
    // in the last step.
    EXPECT_EQ(trust->evaluationCount(), 0);

    // A result that is no JSON object clears what was saved; the next page evaluates its trust.
    myView->deactivate();
    ASSERT_EQ(modern().nextPendingScript(), "QVWebViewDeactivate()");
    modern().answerNextEvaluation(Value("undefined"));
    EXPECT_EQ(myView->focusedElement(), std::nullopt);
    EXPECT_EQ(myView->startSelection(), std::nullopt);
    modern().fireDidFinishNavigation();
    // Waits for the evaluation to happen and also to let go of the trust: two owners are then
    // left, this test and the scripted engine it was handed to.
    EXPECT_TRUE(runUntil([&] { return trust->evaluationCount() == 1 && trust.use_count() == 2; }));
}

// Uses the base fixture directly, because BridgeTest would have made a view on the modern engine.
TEST_F(WebViewTest, OnTheLegacyEngineRepliesAndScriptsAreSynchronous) {
    auto view = makeView(1);
    auto prefs = std::make_shared<BoundPrefs>();
    view->bindery()->bindObject(prefs, "prefs");
    std::vector<std::string> scripts;
    view->load(bytesOf("<body>"));
    // Each evaluation is answered on the spot, so there is no pending script to fetch as in the
    // modern tests. The list is captured by reference and is declared before the answerer is set.
    legacy().setEvaluationAnswerer([&](const std::string& script) {
        scripts.push_back(script);
        return std::string(R"({"focusedElement": "f", "startSelection": 0, "endSelection": 1})");
    });
    legacy().fireDidFinishLoadForFrame({"qvtp://source/", true});
    EXPECT_EQ(legacy().pagePostMessage("bindValues", R"({"bindings": ["prefs.name"]})"), Value("ok"));
    EXPECT_EQ(legacy().pagePostMessage("valueChanged", R"({"bind-value": "prefs.name", "value": "legacy"})"),
              Value("ok"));
    EXPECT_EQ(prefs->myName, "legacy");
    // Nothing was evaluated inside the answers: the page waits for them.
    EXPECT_TRUE(scripts.empty());
    // The scripts queued while the messages were answered run now. The initializer already says
    // "legacy" though the binding was requested before that change, so values are read when the
    // script is built.
    qv::foundation::MainQueue::runPending();
    view->deactivate();
    // The selection is there as soon as deactivate returns, and a start of 0 is kept as a value
    // and not taken for an absent one.
    EXPECT_EQ(view->startSelection(), Value(0));
    EXPECT_EQ(scripts, (std::vector<std::string>{R"(QVWebViewBindValuesInitialize({"prefs.name":"legacy"}))",
                                                 R"(QVWebViewBindValueChanged("prefs.name", {"value":"legacy"}))",
                                                 "QVWebViewDeactivate()"}));
}

}  // namespace
}  // namespace qv::kit::test
