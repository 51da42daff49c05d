// embedEngineView: the engine's view of either kind lands on top of its host at the frame, left
// to constraints, and the host's pinning runs on it once it has its superview.

#include <gtest/gtest.h>

#include <vector>

#include "qv/ui/View.h"
#include "qv/web/EmbedEngineView.h"
#include "qv/web/scripted/ScriptedEngines.h"

namespace qv::web {
namespace {

using scripted::ScriptedLegacyEngine;
using scripted::ScriptedModernEngine;

struct PinCall {
    ui::View* view;
    std::shared_ptr<ui::View> superview;  // at the time of the call
};
std::vector<PinCall> pinCalls;
void recordPin(ui::View& view) { pinCalls.push_back({&view, view.superview()}); }

TEST(EmbedEngineViewTest, EngineViewOnTopOfHostThenPinned) {
    ScriptedModernEngine modern{ModernConfiguration(true)};
    ScriptedLegacyEngine legacy;
    const ui::Rect frame{5, 6, 300, 200};
    for (const WebEngine* engine : {static_cast<const WebEngine*>(&modern), static_cast<const WebEngine*>(&legacy)}) {
        SCOPED_TRACE(engine->kind() == EngineKind::Modern ? "modern" : "legacy");
        const auto host = ui::View::make({0, 0, 400, 300});
        host->addSubview(ui::View::make({0, 0, 10, 10}));
        pinCalls.clear();

        embedEngineView(*host, *engine, frame, recordPin);

        const auto view = engine->view();
        ASSERT_EQ(host->subviews().size(), 2u);
        EXPECT_EQ(host->subviews().back(), view);
        EXPECT_EQ(view->frame(), frame);
        EXPECT_EQ(view->autoresizingMask(), unsigned{ui::Autoresizing::All});
        EXPECT_FALSE(view->translatesAutoresizingMaskIntoConstraints());
        ASSERT_EQ(pinCalls.size(), 1u);
        EXPECT_EQ(pinCalls[0].view, view.get());
        EXPECT_EQ(pinCalls[0].superview, host) << "pinned before it was in the host";
    }
}

TEST(EmbedEngineViewTest, EngineWithoutViewLeavesHostAlone) {
    struct Viewless final : ScriptedLegacyEngine {
        Viewless() { myView = nullptr; }
    } engine;
    const auto host = ui::View::make({0, 0, 400, 300});
    pinCalls.clear();
    embedEngineView(*host, engine, host->bounds(), recordPin);
    EXPECT_TRUE(host->subviews().empty());
    EXPECT_TRUE(pinCalls.empty());
}

}  // namespace
}  // namespace qv::web
