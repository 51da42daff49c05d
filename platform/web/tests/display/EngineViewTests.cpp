// The engine's view is a toolkit view: in a real window its GTK widget is the engine's own web
// view, placed at the view's frame, showing the page — over the window's content when the page
// draws no background.

#include "display/EngineFixture.h"
#include "qv/ui/Image.h"
#include "qv/ui/Window.h"
#include "qv/ui/WindowCapture.h"
#include "support/MainLoop.h"
#include "testsupport/TempDirectory.h"

namespace qv::web::testing {
namespace {

using EngineViewTest = EngineTest;

TEST_P(EngineViewTest, TheViewShowsThePageInAWindow) {
    // In a corner of the screen, away from the windows of other programs' tests that may click
    // on the same display meanwhile.
    auto window = ui::Window::make(ui::Rect{1060, 20, 200, 160}, ui::WindowStyle::Titled);
    auto content = ui::View::make(ui::Rect{0, 0, 200, 160});
    content->setBackgroundColor(ui::Color{0, 1, 0, 1});
    window->setContentView(content);
    std::shared_ptr<ui::View> view = engine().view();
    ASSERT_TRUE(view);
    view->setFrame(ui::Rect{0, 0, 100, 160});  // the left half
    content->addSubview(view);
    window->makeKeyAndOrderFront();
    EXPECT_NE(view->nativeWidget(), nullptr);

    testsupport::TempDirectory directory;
    // A sample of the window's picture at (x, y) of the content, y from the top: 0xRRGGBB.
    auto sampleAt = [&](int x, int y) -> unsigned {
        const std::string path = directory / "window.png";
        if (!ui::writeWindowPNG(*window, path)) return 0xFFFFFFFF;
        core::Result<ui::Image> picture = ui::Image::fromFile(path);
        if (!picture) return 0xFFFFFFFF;
        const double scale = picture->pixelWidth() / 200.0;
        const int top = picture->pixelHeight() - static_cast<int>(160 * scale);  // below the title bar
        ui::Rgba pixel = picture->pixelAt(static_cast<int>(x * scale), top + static_cast<int>(y * scale));
        return (unsigned(pixel.red) << 16) | (unsigned(pixel.green) << 8) | unsigned(pixel.blue);
    };

    engine().setDrawsBackground(true);
    ASSERT_TRUE(loadAndWait(R"html(<body style="margin:0; background: rgb(255, 0, 0)"></body>)html"));
    EXPECT_TRUE(runUntil([&] { return sampleAt(50, 80) == 0xFF0000; }, std::chrono::seconds(5)));
    EXPECT_EQ(sampleAt(150, 80), 0x00FF00u);  // the content view beside it

    engine().setDrawsBackground(false);
    ASSERT_TRUE(loadAndWait(R"(<body style="margin:0"><div style="height: 20px; background: blue"></div></body>)"));
    EXPECT_TRUE(runUntil([&] { return sampleAt(50, 10) == 0x0000FF; }, std::chrono::seconds(5)));
    EXPECT_EQ(sampleAt(50, 120), 0x00FF00u);  // no background: the window's content shows through

    view->removeFromSuperview();
    window->close();
}

INSTANTIATE_TEST_SUITE_P(Kinds, EngineViewTest, ::testing::Values(EngineKind::Modern, EngineKind::Legacy), kindName);

}  // namespace
}  // namespace qv::web::testing
