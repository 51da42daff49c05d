// embedEngineView: the engine's view of either kind lands on top of its host at the frame, left
// to constraints, pinned to the host's four edges once it has its superview, so that it fills
// the host and follows its size.

#include <gtest/gtest.h>

#include "qv/ui/LayoutConstraint.h"
#include "qv/ui/View.h"
#include "qv/web/EmbedEngineView.h"
#include "qv/web/scripted/ScriptedEngines.h"

namespace qv::web {
namespace {

using scripted::ScriptedLegacyEngine;
using scripted::ScriptedModernEngine;

TEST(EmbedEngineViewTest, EngineViewOnTopOfHostThenPinned) {
    ScriptedModernEngine modern{ModernConfiguration(true)};
    ScriptedLegacyEngine legacy;
    const ui::Rect frame{5, 6, 300, 200};
    for (const WebEngine* engine : {static_cast<const WebEngine*>(&modern), static_cast<const WebEngine*>(&legacy)}) {
        SCOPED_TRACE(engine->kind() == EngineKind::Modern ? "modern" : "legacy");
        const auto host = ui::View::make({0, 0, 400, 300});
        host->addSubview(ui::View::make({0, 0, 10, 10}));

        embedEngineView(*host, *engine, frame);

        const auto view = engine->view();
        ASSERT_EQ(host->subviews().size(), 2u);
        EXPECT_EQ(host->subviews().back(), view);
        EXPECT_EQ(view->frame(), frame);
        EXPECT_EQ(view->autoresizingMask(), unsigned{ui::Autoresizing::All});
        EXPECT_FALSE(view->translatesAutoresizingMaskIntoConstraints());
        const auto& constraints = host->constraints();
        ASSERT_EQ(constraints.size(), 4u) << "one constraint for each edge";
        for (const auto& constraint : constraints) {
            EXPECT_EQ(constraint->firstItem(), view);
            EXPECT_EQ(constraint->secondItem(), host);
            EXPECT_DOUBLE_EQ(constraint->constant(), 0);
        }

        host->layoutSubtreeIfNeeded();
        EXPECT_EQ(view->frame(), host->bounds());
        host->setFrameSize({640, 480});
        host->layoutSubtreeIfNeeded();
        EXPECT_EQ(view->frame(), ui::Rect(0, 0, 640, 480));
    }
}

TEST(EmbedEngineViewTest, EngineWithoutViewLeavesHostAlone) {
    struct Viewless final : ScriptedLegacyEngine {
        Viewless() { myView = nullptr; }
    } engine;
    const auto host = ui::View::make({0, 0, 400, 300});
    embedEngineView(*host, engine, host->bounds());
    EXPECT_TRUE(host->subviews().empty());
    EXPECT_TRUE(host->constraints().empty());
}

}  // namespace
}  // namespace qv::web
