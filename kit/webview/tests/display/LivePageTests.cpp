// The kit's page on the real engines: its style sheet and scripts served from the registry, a
// bound value going from the page to the model and back, a page action answered by the
// delegate, and the focus and selection kept across deactivation.
#include <QVKit/QVWebView.h>

#include <gtest/gtest.h>

#include <qv/foundation/JSON.h>
#include <qv/ui/Application.h>
#include <qv/ui/Window.h>

#include "../BoundModel.h"
#include "support/MainLoop.h"
#include "testsupport/Files.h"

namespace qv::kit::test {
namespace {

using qv::core::Value;
using qv::web::testing::runUntil;

// Answers "greet:" and keeps what it was called with.
class Greeter : public QVWebViewDelegate {
public:
    Greeter() {
        myOperations.emplace("greet:", [this](const Value& message) -> std::optional<std::string> {
            const Value* name = message.find("id");
            greeted.push_back(name ? name->description() : "?");
            return "hello " + greeted.back();
        });
    }
    const QVWebViewOperations& webViewOperations() const override { return myOperations; }
    std::vector<std::string> greeted;

private:
    QVWebViewOperations myOperations;
};

const char* const page = R"(<!DOCTYPE html>
<html><head><title>bound</title></head>
<body>
  <input id="name" type="text" bind-value="prefs.name">
  <input id="enabled" type="checkbox" bind-value="prefs.enabled">
  <button id="hi" action="greet:">Hi</button>
</body></html>)";

class LivePageTest : public ::testing::TestWithParam<int> {
protected:
    static void SetUpTestSuite() {
        qv::web::testing::allowWebKitToRunAsRoot();
        ASSERT_TRUE(qv::ui::Application::useGtkBackend()) << "no display";
    }

    void SetUp() override {
        myWindow = qv::ui::Window::make({100, 100, 480, 320}, qv::ui::WindowStyle::Titled, false);
        myView = QVWebView::make({0, 0, 480, 320});
        myView->setApi(GetParam());
        myView->setAppearance("Aqua");
        myView->setReadyHandler([this] { ++myReady; });
        myView->bindery()->bindObject(myPrefs, "prefs");
        myView->setDelegate(myGreeter);
        myWindow->contentView()->addSubview(myView);
        myWindow->makeKeyAndOrderFront();
        myView->load(qv::testsupport::bytesOf(page));
        ASSERT_TRUE(runUntil([&] { return myReady > 0; })) << "the page did not finish";
    }
    void TearDown() override {
        myView.reset();
        if (myWindow) myWindow->close();
    }

    // The script's result as text (JSON for what is not a string).
    std::string evaluate(const std::string& script) {
        std::optional<Value> answer;
        myView->executeJavaScript(script, [&](const Value& result) { answer = result; });
        if (!runUntil([&] { return answer.has_value(); })) return "(no answer)";
        if (const auto* text = answer->string()) return *text;
        return qv::foundation::writeJSONString(*answer).value_or("(no JSON)");
    }
    bool pageShows(const std::string& script, const std::string& expected) {
        return runUntil([&] { return evaluate(script) == expected; }, std::chrono::seconds(10));
    }

    std::shared_ptr<qv::ui::Window> myWindow;
    std::shared_ptr<QVWebView> myView;
    std::shared_ptr<BoundPrefs> myPrefs = std::make_shared<BoundPrefs>();
    std::shared_ptr<Greeter> myGreeter = std::make_shared<Greeter>();
    int myReady = 0;
};

TEST_P(LivePageTest, TheStyleSheetAndScriptsComeFromTheRegistryAndTheValuesGoBothWays) {
    // Coloured from the kit's dictionary for Aqua: the window background of the style sheet.
    EXPECT_TRUE(pageShows("getComputedStyle(document.body).backgroundColor", "rgb(246, 245, 244)"));
    EXPECT_TRUE(pageShows("document.body.className", "AquaActive"));
    // The initializer filled the field from the model.
    EXPECT_TRUE(pageShows("document.getElementById('name').value", "first"));

    evaluate("var e = document.getElementById('name'); e.value = 'typed'; e.dispatchEvent(new Event('change')); 1");
    EXPECT_TRUE(runUntil([&] { return myPrefs->myName == "typed"; }));
    evaluate("var c = document.getElementById('enabled'); c.click(); 1");
    EXPECT_TRUE(runUntil([&] { return myPrefs->myEnabled; }));

    ASSERT_TRUE(myPrefs->setValueForKey("from native", "name"));
    EXPECT_TRUE(pageShows("document.getElementById('name').value", "from native"));
}

TEST_P(LivePageTest, FocusAndSelectionComeBackAfterDeactivation) {
    // What the page itself reports just before the window deactivates is what must be kept.
    // (Other windows on a shared display may move the caret on focus changes, so the test
    // compares with the page's own report rather than with the range it set.)
    const std::string selection =
        evaluate("var e = document.getElementById('name'); e.focus(); e.setSelectionRange(1, 3); "
                 "e.selectionStart + ' ' + e.selectionEnd");
    const int before = myReady;
    myView->deactivate();
    ASSERT_TRUE(runUntil([&] { return myReady > before && myView->focusedElement().has_value(); }));
    EXPECT_TRUE(pageShows("document.body.className", "AquaInactive"));
    EXPECT_EQ(myView->focusedElement(), "name");
    ASSERT_TRUE(myView->startSelection() && myView->endSelection());
    EXPECT_EQ(myView->startSelection()->description() + " " + myView->endSelection()->description(), selection);
    myView->activate();
    EXPECT_TRUE(pageShows("document.body.className", "AquaActive"));
    // The field has the focus again; its selection is set from what was kept.
    EXPECT_TRUE(pageShows("document.activeElement.id", "name"));
}

TEST_P(LivePageTest, APageActionReachesTheDelegate) {
    evaluate("document.getElementById('hi').click(); 1");
    EXPECT_TRUE(runUntil([&] { return myGreeter->greeted == std::vector<std::string>{"hi"}; }));
    if (GetParam() == 1) {
        // The legacy page's global answers at once with the delegate's reply.
        EXPECT_EQ(evaluate("window.action.postMessage(JSON.stringify({action: 'greet:', id: 'sync'}))"), "hello sync");
        EXPECT_EQ(evaluate("window.action.postMessage(JSON.stringify({action: 'rm -rf'}))"), "error");
    }
}

TEST_P(LivePageTest, TheReadyHandlerRunsPerNavigationOrPerFrame) {
    myView->dataSource()->addResource(qv::testsupport::bytesOf("<p>inner</p>"), "/frame.html", "text/html");
    const int before = myReady;
    myView->load(qv::testsupport::bytesOf(R"(<head></head><body><iframe src="frame.html"></iframe></body>)"));
    // The modern engine reports the navigation once; the legacy one every frame, the inner too.
    const int expected = GetParam() == 0 ? 1 : 2;
    ASSERT_TRUE(runUntil([&] { return myReady >= before + expected; }));
    EXPECT_TRUE(pageShows("document.querySelector('iframe').contentDocument.body.textContent", "inner"));
    qv::web::testing::runFor(std::chrono::milliseconds(300));
    EXPECT_EQ(myReady, before + expected);
}

INSTANTIATE_TEST_SUITE_P(Engines, LivePageTest, ::testing::Values(0, 1), [](const ::testing::TestParamInfo<int>& info) {
    return info.param == 0 ? std::string("Modern") : std::string("Legacy");
});

}  // namespace
}  // namespace qv::kit::test
