// Pages whose style sheets and scripts come from memory under "qvtp", on both engine kinds:
// served (and applied) with status 200 and the no-store field for dynamic ones; a missing one
// fails the load, and the legacy kind tells its resource-load delegate.

#include <algorithm>

#include "display/EngineFixture.h"
#include "support/MainLoop.h"

namespace qv::web::testing {
namespace {

using ResourceTest = EngineTest;

// Synchronous requests from the page itself: "status|Cache-Control|body", or "failed".
constexpr const char* Probe = R"((function () {
    function get(path) {
        var request = new XMLHttpRequest();
        request.open('GET', path, false);
        try { request.send(); } catch (e) { return 'failed'; }
        return request.status + '|' + request.getResponseHeader('Cache-Control') + '|' + request.responseText;
    }
    return [get('css/style.css'), get('scripts/page.js'), get('css/missing.css')].join('\n');
})())";

TEST_P(ResourceTest, StyleSheetsAndScriptsAreServedFromTheTable) {
    table()["/css/style.css"] = {"#box { width: 123px; }", "text/css", true};
    table()["/scripts/page.js"] = {"window.scriptRan = 'yes';", "application/javascript", false};
    ASSERT_TRUE(loadAndWait(R"(<html><head><link rel="stylesheet" href="css/style.css">
        <script src="scripts/page.js"></script></head><body><div id="box">x</div></body></html>)"));

    EXPECT_EQ(evaluate("getComputedStyle(document.getElementById('box')).width"), "123px");
    EXPECT_EQ(evaluate("window.scriptRan"), "yes");

    // The modern kind sends the handler's fields only; the legacy contract forbids storing
    // every protocol answer, which reaches the engine as no-store.
    const std::string staticCache = GetParam() == EngineKind::Modern ? "null" : "no-store";
    EXPECT_EQ(evaluate(Probe),
              "200|no-store|#box { width: 123px; }\n200|" + staticCache + "|window.scriptRan = 'yes';\nfailed");
    if (GetParam() == EngineKind::Modern) {
        EXPECT_NE(std::find(handler().requested.begin(), handler().requested.end(), "/css/missing.css"),
                  handler().requested.end());
    } else {
        EXPECT_NE(std::find(recorder().failures.begin(), recorder().failures.end(), "resource 404 qvtp://source/"),
                  recorder().failures.end());
    }
}

// The failure is the navigation's end: no error page follows that would look like a page.
TEST_P(ResourceTest, AMissingPageFailsItsLoadAndNothingElseLoads) {
    engine().loadRequest(URLRequest(*foundation::URL::URLWithString("qvtp://source/missing.html")));
    ASSERT_TRUE(runUntil([&] { return !recorder().failures.empty(); }));
    runFor(std::chrono::milliseconds(500));
    const std::vector<std::string> expected =
        GetParam() == EngineKind::Modern ? std::vector<std::string>{"provisional 404 qvtp://source/missing.html"}
                                         : std::vector<std::string>{"resource 404 qvtp://source/missing.html",
                                                                    "load 404 qvtp://source/missing.html"};
    EXPECT_EQ(recorder().failures, expected);
    EXPECT_EQ(recorder().committedNavigations, 0);
    EXPECT_EQ(recorder().finishedNavigations, 0);
    EXPECT_TRUE(recorder().finishedFrames.empty());
}

INSTANTIATE_TEST_SUITE_P(Kinds, ResourceTest, ::testing::Values(EngineKind::Modern, EngineKind::Legacy), kindName);

}  // namespace
}  // namespace qv::web::testing
