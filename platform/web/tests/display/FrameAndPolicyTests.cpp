// Frames and navigation questions on the real engine: the legacy kind reports each finished
// frame, subframes included, the modern kind one finished navigation per page; both ask their
// delegate about every navigation, new-window requests included, and keep the page on cancel;
// both move back and forward through the pages they showed.

#include <algorithm>

#include "display/EngineFixture.h"
#include "support/MainLoop.h"

namespace qv::web::testing {
namespace {

using FrameTest = EngineTest;

TEST_P(FrameTest, FinishedLoadsOfAPageWithAFrame) {
    table()["/frame.html"] = {"<p>inner</p>", "text/html", false};
    ASSERT_TRUE(loadAndWait(R"(<p>outer</p><iframe src="frame.html"></iframe>)"));
    runFor(std::chrono::milliseconds(300));  // room for a late or doubled report
    // An exact count of 1 shows that the subframe was not reported as a navigation of its own; the
    // per-frame checks below are for the legacy kind.
    if (GetParam() == EngineKind::Modern) {
        EXPECT_EQ(recorder().finishedNavigations, 1);
        return;
    }
    // The inner frame comes first because a page's load is not complete until its iframes are. The
    // size is asserted, not merely expected, since the lines below index both entries.
    ASSERT_EQ(recorder().finishedFrames.size(), 2u);
    EXPECT_EQ(recorder().finishedFrames[0].url, "qvtp://source/frame.html");
    EXPECT_FALSE(recorder().finishedFrames[0].isMainFrame);
    EXPECT_EQ(recorder().finishedFrames[1].url, "qvtp://source/");
    EXPECT_TRUE(recorder().finishedFrames[1].isMainFrame);
}

TEST_P(FrameTest, NavigationQuestionsAreAnsweredByTheDelegate) {
    ASSERT_TRUE(loadAndWait("<p>stays</p>"));
    recorder().decide = [](const NavigationAction& action) {
        return action.request.url().host() == "outside.invalid" ? NavigationPolicy::Cancel : NavigationPolicy::Allow;
    };
    // The first load may have asked questions too, so the new ones are counted from here and found
    // at before and before + 1.
    const std::size_t before = recorder().policyQuestions.size();
    evaluate("location.href = 'https://outside.invalid/page'; 'sent'");
    ASSERT_TRUE(runUntil([&] { return recorder().policyQuestions.size() > before; }));
    // Sent only after the first question has arrived, which fixes the order of the two entries
    // read below.
    evaluate("var a = document.createElement('a'); a.href = 'https://outside.invalid/new'; a.target = '_blank';"
             "document.body.appendChild(a); a.click(); 'sent'");
    ASSERT_TRUE(runUntil([&] { return recorder().policyQuestions.size() > before + 1; }));
    runFor(std::chrono::milliseconds(200));

    const NavigationAction& navigation = recorder().policyQuestions[before];
    EXPECT_EQ(navigation.request.url().absoluteString(), "https://outside.invalid/page");
    EXPECT_FALSE(navigation.targetsNewWindow);
    const NavigationAction& newWindow = recorder().policyQuestions[before + 1];
    EXPECT_EQ(newWindow.request.url().absoluteString(), "https://outside.invalid/new");
    EXPECT_TRUE(newWindow.targetsNewWindow);
    EXPECT_EQ(engine().URL(), "qvtp://source/");
    // The appended link has no text, so the body still reads "stays" if the page was kept.
    EXPECT_EQ(evaluate("document.body.textContent"), "stays");
}

TEST_P(FrameTest, BackAndForwardThroughThePagesShown) {
    table()["/a.html"] = {"<p>a</p>", "text/html", false};
    table()["/b.html"] = {"<p>b</p>", "text/html", false};
    auto finishes = [&] {
        return GetParam() == EngineKind::Modern ? recorder().finishedNavigations : recorder().mainFrameLoads();
    };
    // Takes either a url to load or a move to make, the other being null. The count is read before
    // acting, so a finish reported during the call itself is still seen; false means none came in
    // time.
    auto show = [&](const char* url, const std::function<void()>& move) {
        const int before = finishes();
        if (url) engine().loadRequest(URLRequest(*foundation::URL::URLWithString(url)));
        if (move) move();
        return runUntil([&] { return finishes() > before; });
    };
    ASSERT_TRUE(show("qvtp://source/a.html", nullptr));
    ASSERT_TRUE(show("qvtp://source/b.html", nullptr));
    // History is now a, b with b current: a page behind and none ahead. After goBack, a is current
    // and b lies ahead.
    EXPECT_TRUE(engine().canGoBack());
    EXPECT_FALSE(engine().canGoForward());
    ASSERT_TRUE(show(nullptr, [&] { engine().goBack(); }));
    EXPECT_EQ(engine().URL(), "qvtp://source/a.html");
    EXPECT_TRUE(engine().canGoForward());
    ASSERT_TRUE(show(nullptr, [&] { engine().goForward(); }));
    EXPECT_EQ(engine().URL(), "qvtp://source/b.html");
    EXPECT_EQ(evaluate("document.body.textContent"), "b");
}

INSTANTIATE_TEST_SUITE_P(Kinds, FrameTest, ::testing::Values(EngineKind::Modern, EngineKind::Legacy), kindName);

}  // namespace
}  // namespace qv::web::testing
