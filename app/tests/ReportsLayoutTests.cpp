// The Reports page at any window size: the preview fills the height its controls leave, down to
// the page's bottom margin, and the page itself never scrolls (the preview scrolls alone).
#include "AppFixture.h"
#include "qv/ui/Window.h"
#include "support/MainLoop.h"

namespace qv::app::test {
namespace {

using web::testing::runUntil;

class ReportsLayoutTest : public AppTest {};

TEST_F(ReportsLayoutTest, ThePreviewFillsTheRemainingHeightAndThePageDoesNotScroll) {
    auto& reports = *myWindow->reports().view();
    myWindow->openArguments({QV_APP_TEST_SAMPLE_REPORT});
    ASSERT_TRUE(runUntil([&] { return myWindow->currentPage() == "reports"; }));
    ASSERT_TRUE(waitForSteadyPage(reports));
    // [how far the page could scroll, gap between the preview's bottom and the page's, preview height]
    const std::string measure =
        "var f = document.getElementById('preview').getBoundingClientRect();"
        "JSON.stringify([document.scrollingElement.scrollHeight - innerHeight, Math.round(innerHeight - f.bottom),"
        " Math.round(f.height) > 100])";
    // The smallest size the window allows, the size it opens with, and a large one.
    for (const ui::Size size : {ui::Size{640, 520}, ui::Size{860, 640}, ui::Size{1200, 900}}) {
        SCOPED_TRACE(::testing::Message() << size.width << " x " << size.height);
        myWindow->window()->setContentSize(size);
        ASSERT_TRUE(runUntil([&] {
            return evaluate(reports, "innerWidth + 'x' + innerHeight") ==
                   std::to_string(static_cast<int>(size.width)) + "x" + std::to_string(static_cast<int>(size.height));
        })) << evaluate(reports, "innerWidth + 'x' + innerHeight");
        EXPECT_TRUE(pageShows(reports, measure, "[0,18,true]")) << evaluate(reports, measure);
    }
}

}  // namespace
}  // namespace qv::app::test
