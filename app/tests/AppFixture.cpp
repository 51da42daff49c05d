/*
 * Drives the application's window through its web pages for the tests. Each test gets a fresh
 * window and a timer that answers modal alerts, and starts once the Storage page shows its initial
 * status. Page helpers all go through evaluate, which turns an asynchronous script call into a
 * blocking one by running the main loop until the answer arrives; the alert timer depends on that
 * loop too.
 */
#include "AppFixture.h"

#include "Localized.h"

#include <glib.h>

#include "qv/core/Bundle.h"
#include "qv/foundation/JSON.h"
#include "qv/ui/Application.h"
#include "qv/ui/TextField.h"
#include "support/MainLoop.h"
#include "testsupport/TempDirectory.h"

namespace qv::app::test {

using core::Value;
using web::testing::runUntil;

AlertWatch::AlertWatch() {
    // A timer is used because a modal run blocks the code that opened it; the callback fires from
    // inside that run. It holds a raw pointer to this object, so the destructor must remove the
    // source.
    mySource = g_timeout_add(
        20,
        +[](gpointer data) -> gboolean {
            auto& watch = *static_cast<AlertWatch*>(data);
            auto& application = ui::Application::shared();
            const auto window = application.modalWindow();
            if (!window || !window->isVisible()) return G_SOURCE_CONTINUE;
            // The alert's fields: the informative text first, then the message.
            std::vector<std::string> texts;
            for (const auto& view : window->contentView()->subviews()) {
                if (auto field = std::dynamic_pointer_cast<ui::TextField>(view)) texts.push_back(field->stringValue());
            }
            // Relies on subview order: fields "A", "B" are recorded as message "B", informative
            // "A". A lone field counts as informative and leaves the message empty.
            watch.myShown.push_back({texts.size() > 1 ? texts[1] : "", texts.empty() ? "" : texts[0]});
            application.stopModalWithCode(1000);
            return G_SOURCE_CONTINUE;
        },
        this);
}

AlertWatch::~AlertWatch() { g_source_remove(mySource); }

void AppTest::SetUpTestSuite() {
    // What the help viewer keeps between runs goes under a folder of the test's own, removed at
    // exit, not into the user's cache.
    static const testsupport::TempDirectory cache;
    ::setenv("XDG_CACHE_HOME", cache.path().c_str(), 1);
    web::testing::allowWebKitToRunAsRoot();
    ASSERT_TRUE(ui::Application::useGtkBackend()) << "no display";
    core::Bundle::setMainBundle(core::Bundle::bundleWithPath(QV_APP_TEST_BUNDLE));
    ASSERT_TRUE(core::Bundle::mainBundle()) << QV_APP_TEST_BUNDLE;
}

void AppTest::SetUp() {
    // Watching starts before the window exists, so an alert raised while it loads cannot stall the
    // test.
    myAlerts = std::make_unique<AlertWatch>();
    myWindow = std::make_unique<DiagnosticsWindow>();
    myWindow->window()->makeKeyAndOrderFront();
    ASSERT_TRUE(pageShows(*myWindow->storage().view(), "document.getElementById('status').textContent",
                          localized("Choose a folder to scan.")))
        << "the Storage page did not load";
}

void AppTest::TearDown() {
    if (myWindow) myWindow->window()->close();
    myWindow.reset();
    myAlerts.reset();
}

std::string AppTest::evaluate(kit::QVWebView& view, const std::string& script) {
    std::optional<Value> answer;
    view.executeJavaScript(script, [&](const Value& result) { answer = result; });
    if (!runUntil([&] { return answer.has_value(); })) return "(no answer)";
    // Strings come back bare and other values as JSON, so a script yielding the number 1 compares
    // equal to "1".
    if (const auto* text = answer->string()) return *text;
    return foundation::writeJSONString(*answer).value_or("(no JSON)");
}

bool AppTest::pageShows(kit::QVWebView& view, const std::string& script, const std::string& expected,
                        std::chrono::milliseconds timeout) {
    return runUntil([&] { return evaluate(view, script) == expected; }, timeout);
}

bool AppTest::waitForSteadyPage(kit::QVWebView& view) {
    for (int attempt = 0; attempt < 20; ++attempt) {
        // Yields 1 only once loading is complete, otherwise false. The mark lives on the window
        // object, so a reload drops it and the later check reads "undefined", which starts another
        // attempt.
        if (evaluate(view, "document.readyState === 'complete' && (window.steady = 1)") != "1") {
            web::testing::runFor(std::chrono::milliseconds(100));
            continue;
        }
        web::testing::runFor(std::chrono::milliseconds(500));
        if (evaluate(view, "String(window.steady)") == "1") return true;
    }
    return false;
}

void AppTest::type(kit::QVWebView& view, const std::string& id, const std::string& text) {
    // Assigning value from script fires no change event, so one is dispatched by hand.
    evaluate(view, "var e = document.getElementById(" + literal(id) + "); e.focus(); e.value = " + literal(text) +
                       "; e.dispatchEvent(new Event('change')); 1");
}

void AppTest::click(kit::QVWebView& view, const std::string& id) {
    evaluate(view, "document.getElementById(" + literal(id) + ").click(); 1");
}

std::string AppTest::literal(const std::string& text) { return foundation::javaScriptStringLiteral(text); }

void AppTest::startScan(const std::string& folder) {
    kit::QVWebView& page = *myWindow->storage().view();
    ASSERT_TRUE(waitForSteadyPage(page));
    type(page, "folder", folder);
    // The page's change reaches the model asynchronously; clicking sooner could scan the previous
    // folder.
    ASSERT_TRUE(runUntil([&] { return myWindow->storage().model()->myFolder == folder; }));
    click(page, "scan");
}

}  // namespace qv::app::test
