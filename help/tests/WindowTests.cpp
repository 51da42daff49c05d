// The help window's frame, the toolbar's identifiers and items, the enabled bindings, sharing
// and the image preview panel.
#include "HelpFixture.h"

#include <qv/foundation/UserDefaults.h>
#include <qv/ui/Application.h>

#include <cctype>
#include <qv/ui/HeadlessDriver.h>
#include <qv/ui/TextMetrics.h>

namespace qv::help::test {
namespace {

using WindowTest = HelpTest;
using qv::ui::Rect;

// The tests build a manager over the headless toolkit, run setup or showHelp, and read the window,
// toolbar and controls back through the manager's accessors. Where a page matters, navigate plays
// the engine's question whether a URL may load, and the enabled states follow from the history
// this builds. Clicks and script messages go in by the test drivers, and the fixture's desktop
// records what would have been opened. The main screen, the user defaults and the engine provider
// are shared by the whole process, so a test that replaces one must do so at the right moment in
// the manager's life.
TEST_F(WindowTest, FirstFrameSitsInTheLowerRightOfTheVisibleArea) {
    // The origin is the lower left corner. In the last case the right edge is 100 + 1340 = 1440,
    // so x is 1440 − 390 = 1050, and y is the area's own bottom, 40. In the second the area is
    // smaller than 390 by 570, so the window shrinks to fill it.
    const struct {
        Rect visible;
        Rect frame;
    } cases[] = {
        {{0, 0, 1440, 900}, {1050, 0, 390, 570}},
        {{0, 0, 300, 400}, {0, 0, 300, 400}},
        {{100, 40, 1340, 860}, {1050, 40, 390, 570}},
    };
    for (const auto& c : cases) {
        // Screen and defaults are replaced before the manager is set up, since setup works out the
        // frame. The preference files are named by the visible width, which differs in the three
        // cases.
        qv::ui::HeadlessDriver::setMainScreen(qv::ui::Screen({0, 0, 1440, 900}, c.visible, 1));
        // A frame saved by an earlier case would take the computed one's place.
        qv::ui::Application::shared().setUserDefaults(qv::foundation::UserDefaults::withFile(
            myDirectory / ("prefs" + std::to_string(c.visible.width) + ".conf")));
        // The first round has no manager yet; later ones close the window the round before left
        // open.
        if (myManager && myManager->window()) myManager->window()->close();
        makeManager()->setup();
        EXPECT_EQ(myManager->window()->frame(), c.frame) << c.visible.width;
        EXPECT_EQ(myManager->window()->contentView(), myManager->webview());
        EXPECT_FALSE(myManager->window()->hidesOnDeactivate());
    }
}

// Counts what it is asked for: a manager going away must ask for no engine.
class CountingEngineProvider final : public qv::web::EngineProvider {
public:
    int asked = 0;

private:
    bool hasModernEngine_impl() const override { return true; }
    // A usable configuration is given and not counted, so that a manager wanting an engine gets as
    // far as makeModernEngine, where the request is counted.
    std::optional<qv::web::ModernConfiguration> makeModernConfiguration_impl() const override {
        return qv::web::ModernConfiguration(true);
    }
    std::shared_ptr<qv::web::ModernWebEngine> makeModernEngine_impl(qv::web::ModernConfiguration) override {
        ++asked;
        // No engine is needed: the count has already recorded the request.
        return nullptr;
    }
    std::shared_ptr<qv::web::LegacyWebEngine> makeLegacyEngine_impl() override {
        ++asked;
        return nullptr;
    }
    qv::core::Result<void> allowTLSCertificateForHost_impl(std::string_view, const std::string&) override {
        return {};
    }
};

TEST_F(WindowTest, AManagerThatLoadedNothingAsksForNoEngineWhenItGoes) {
    makeManager()->setup();
    // Read while the manager still exists, and before the provider is replaced. Setup alone must
    // have made neither kind of engine.
    const bool hadEngine = myManager->webview()->wkWebView() || myManager->webview()->webView();
    // By now a host's provider may be gone; anything asked of the shared one is counted.
    const auto counting = std::make_shared<CountingEngineProvider>();
    // The counting provider comes in after setup, so what it counts can come only from the
    // manager's end.
    qv::web::EngineProvider::setShared(counting);
    // The fixture and the shared pointer both hold the manager. Both must let go before the count
    // is read, or its destruction might not have run yet.
    myManager.reset();
    ourHelp.reset();
    EXPECT_FALSE(hadEngine);
    EXPECT_EQ(counting->asked, 0);
}

TEST_F(WindowTest, SetupBuildsOneWindow) {
    const auto manager = makeManager();
    manager->setup();
    EXPECT_EQ(manager->window()->frameAutosaveName(), "org.qvsystem.helptest.help Help Window");
    const auto window = manager->window();
    // Counted after the first setup, so windows that were open for other reasons don't matter to
    // the comparison below.
    const auto count = qv::ui::Application::shared().windows().size();
    manager->setup();
    // Both the second setup and showHelp must find the window already built; showHelp adds only
    // that it becomes visible.
    manager->showHelp();
    EXPECT_EQ(manager->window(), window);
    EXPECT_EQ(qv::ui::Application::shared().windows().size(), count);
    EXPECT_TRUE(window->isVisible());
}

TEST_F(WindowTest, ToolbarIdentifiersWithAndWithoutTheShareItem) {
    for (const bool share : {false, true}) {
        if (myManager && myManager->window()) myManager->window()->close();
        // The choice is made before setup, because the toolbar built there is compared with the
        // expected list below.
        makeManager()->setShowShareButton(share);
        myManager->setup();
        auto& toolbar = *myManager->toolbar();
        std::vector<std::string> expected = {"navigationtoolbaritem", "hometoolbaritem", "fontsizetoolbaritem"};
        // The share item goes between the font size and the flexible space, which takes up the
        // free width and pushes the search field to the far end.
        if (share) expected.push_back("sharetoolbaritem");
        expected.push_back(qv::ui::Toolbar::FlexibleSpaceItemIdentifier);
        expected.push_back("searchtoolbaritem");
        EXPECT_EQ(myManager->defaultItemIdentifiers(toolbar), expected);
        EXPECT_EQ(myManager->allowedItemIdentifiers(toolbar), expected);
        std::vector<std::string> shown;
        for (const auto& item : toolbar.items()) shown.push_back(item->itemIdentifier());
        EXPECT_EQ(shown, expected);
        // An identifier the toolbar doesn't know gives null rather than an empty item.
        EXPECT_EQ(myManager->itemForItemIdentifier(toolbar, "othertoolbaritem", true), nullptr);
        EXPECT_EQ(toolbar.identifier(), "qvhelptoolbar");
        EXPECT_EQ(toolbar.displayMode(), qv::ui::ToolbarDisplayMode::IconOnly);
        EXPECT_EQ(toolbar.sizeMode(), qv::ui::ToolbarSizeMode::Small);
    }
}

TEST_F(WindowTest, ToolbarItemsAndTheirControls) {
    makeManager()->setShowShareButton(true);
    myManager->setup();
    // The widths follow from the controls: 54 is two buttons of 25 with a gap of 4, which is why
    // the forward button starts at 29. The share button's 21 with a margin of 2 on both sides
    // makes 25, and the search field's 205 after an offset of 1 makes 206.
    const struct {
        const char* identifier;
        const char* label;
        qv::ui::Size size;
    } items[] = {
        {"navigationtoolbaritem", "Back/Forward", {54, 25}}, {"hometoolbaritem", "Home", {25, 25}},
        {"fontsizetoolbaritem", "Font size", {40, 25}},      {"sharetoolbaritem", "Share page", {25, 25}},
        {"searchtoolbaritem", "Search", {206, 25}},
    };
    for (const auto& expected : items) {
        const auto item = myManager->itemForItemIdentifier(*myManager->toolbar(), expected.identifier, true);
        ASSERT_TRUE(item && item->view()) << expected.identifier;
        EXPECT_EQ(item->label(), expected.label);
        EXPECT_EQ(item->paletteLabel(), expected.label);
        EXPECT_EQ(item->view()->frame().width, expected.size.width) << expected.identifier;
        EXPECT_EQ(item->view()->frame().height, expected.size.height) << expected.identifier;
    }
    EXPECT_EQ(myManager->goForwardButton()->frame(), Rect(29, 0, 25, 25));
    EXPECT_EQ(myManager->goBackButton()->bezelStyle(), qv::ui::BezelStyle::TexturedRounded);
    EXPECT_EQ(myManager->shareButton()->frame(), Rect(2, 2, 21, 21));
    EXPECT_EQ(myManager->shareButton()->actionTrigger(), qv::ui::ActionTrigger::MouseDown);
    EXPECT_EQ(myManager->searchField()->frame(), Rect(1, 0, 205, 25));
    EXPECT_TRUE(myManager->searchField()->sendsWholeSearchString());
    const auto& menu = myManager->fontSizeButton()->items();
    ASSERT_EQ(menu.size(), 4u);
    EXPECT_EQ(menu[0]->title(), " ");
    EXPECT_EQ(menu[3]->title(), "Extra large");
    EXPECT_TRUE(myManager->fontSizeButton()->pullsDown());
    // Entry 0 has a blank title, so the entries that set a size start at 1; entry 2 sets 14
    // points.
    EXPECT_TRUE(myManager->fontSizeButton()->performActionForItemAtIndex(2));
    EXPECT_EQ(myManager->fontSize(), 14);
}

TEST_F(WindowTest, EnabledStatesFollowTheHistory) {
    writePage("a.html", "<p>a</p>");
    makeManager()->setShowShareButton(true);
    myManager->showHelp();
    EXPECT_FALSE(myManager->canShare()) << "nothing shown yet";
    EXPECT_FALSE(myManager->goBackButton()->isEnabled());
    EXPECT_FALSE(myManager->shareButton()->isEnabled());
    // The page becomes shareable once its navigation is allowed; no finished load is needed.
    ASSERT_TRUE(navigate(fileURL("index.html")));
    EXPECT_TRUE(myManager->shareButton()->isEnabled());
    ASSERT_TRUE(navigate(fileURL("a.html")));
    EXPECT_TRUE(myManager->goBackButton()->isEnabled());
    EXPECT_FALSE(myManager->goForwardButton()->isEnabled());
    // The URL is refused as a load, yet the search becomes the current entry, and a search can't
    // be shared.
    EXPECT_FALSE(navigate(*myManager->searchURL("a")));
    EXPECT_FALSE(myManager->canShare());
    EXPECT_FALSE(myManager->shareButton()->isEnabled());
    // The number is taken before canShare is asked again, so an answer that ran the search to find
    // out would show as one more HTML load.
    const auto loads = modern().callsNamed("loadHTMLString").size();
    EXPECT_FALSE(myManager->canShare());
    EXPECT_EQ(modern().callsNamed("loadHTMLString").size(), loads) << "asking canShare runs no search";
    // goBack only asks for the page; the states change when navigate lets it load. The search is
    // then the entry ahead, which enables the forward button.
    myManager->goBack();
    ASSERT_TRUE(navigate(fileURL("a.html")));
    EXPECT_TRUE(myManager->goForwardButton()->isEnabled());
    EXPECT_TRUE(myManager->shareButton()->isEnabled());
}

TEST_F(WindowTest, SharingMailsThePageWhenTheDesktopHasAMailProgram) {
    writePage("a.html", "<p>a</p>");
    // The index entry gives the page its title, which becomes the subject of the mail.
    writePage("files.txt", "Title: Page A\nDescr: D\na.html\n\n");
    makeManager()->setShowShareButton(true);
    myManager->showHelp();
    ASSERT_TRUE(navigate(fileURL("a.html")));
    EXPECT_EQ(myManager->sharingServicesForItems({fileURL("a.html")}),
              (std::vector<std::string>{QVHelpManager::ComposeEmailService}));
    ASSERT_TRUE(qv::ui::HeadlessDriver::click(*myManager->shareButton()));
    ASSERT_EQ(myDesktop->myOpened.size(), 1u);
    // The page's URL contains the test's temporary directory, so the expected body has to be
    // computed here instead of written out.
    std::string body;
    const std::string pageURL = fileURL("a.html").absoluteString();
    // The byte must be unsigned: isalnum isn't defined for negative values other than EOF, and c
    // >> 4 has to stay within the 16 digits.
    for (const unsigned char c : pageURL) {
        static constexpr char hex[] = "0123456789ABCDEF";
        if (std::isalnum(c) || c == '-' || c == '.' || c == '_' || c == '~') {
            body.push_back(static_cast<char>(c));
        } else {
            // The high half of the byte picks the first digit and the low half the second: "/" is
            // 2F, so it becomes %2F.
            body += {'%', hex[c >> 4], hex[c & 15]};
        }
    }
    EXPECT_EQ(myDesktop->myOpened[0], "mailto:?subject=Page%20A&body=" + body);
    // From here the desktop has no program for mail. The button can still be clicked, but nothing
    // more is opened and the count stays at 1.
    myDesktop->mySchemesWithout = {"mailto"};
    EXPECT_TRUE(myManager->sharingServicesForItems({fileURL("a.html")}).empty());
    ASSERT_TRUE(qv::ui::HeadlessDriver::click(*myManager->shareButton()));
    EXPECT_EQ(myDesktop->myOpened.size(), 1u);
}

TEST_F(WindowTest, CloseButtonOfThePreviewPanel) {
    // 91 points wide for a short title, else the title and 54; Escape presses it.
    const auto font = qv::ui::Font::systemFont(13);
    const auto title = qv::ui::sizeOfLine("Close", font);
    // An image that doesn't exist still brings up the panel with its button.
    makeManager()->showPreview("none.png");
    const auto close = qv::ui::HeadlessDriver::findView(*myManager->previewWindow(), qv::ui::ViewKind::Button, "Close");
    ASSERT_TRUE(close);
    // A title 40 wide gives 91, and one 100 wide gives 154.
    EXPECT_EQ(close->frame().width, title.width < 91 ? 91 : title.width + 54);
    EXPECT_NEAR(close->frame().height, title.height + 20, 1);
    // The cast relies on findView having been asked for a view of the Button kind.
    EXPECT_EQ(std::static_pointer_cast<qv::ui::Button>(close)->keyEquivalent(), "\x1b");
}

TEST_F(WindowTest, TitleBarNamesTheBook) {
    EXPECT_EQ(makeShownManager()->window()->title(), "Test Help");
}

TEST_F(WindowTest, PreviewsReuseOnePanelAndStayInTheSharedFolder) {
    // Four by two pixels of four bytes make 32 bytes, all of one value, so the red of a single
    // pixel tells which file is shown.
    const auto pixels = [](std::uint8_t red) {
        return qv::ui::Image::fromPixels(4, 2, std::vector<std::uint8_t>(4 * 2 * 4, red));
    };
    ASSERT_TRUE(pixels(200).writePNG(book("Contents/Resources/shrd/one.png")));
    ASSERT_TRUE(pixels(100).writePNG(book("Contents/Resources/shrd/two.png")));
    // This file exists where "../../outside.png" leads from the shared folder, so an empty view
    // below can't be put down to a missing file.
    ASSERT_TRUE(pixels(50).writePNG(myDirectory / "App/Contents/Resources/Test.help/Contents/outside.png"));
    const auto manager = makeManager();
    manager->showPreview("one.png");
    const auto panel = manager->previewWindow();
    ASSERT_TRUE(panel && manager->previewImageView()->image());
    EXPECT_EQ(manager->previewImageView()->image()->pixelAt(0, 0).red, 200);
    EXPECT_TRUE(panel->isKeyWindow());
    manager->showPreview("two.png");
    EXPECT_EQ(manager->previewWindow(), panel);
    EXPECT_EQ(manager->previewImageView()->image()->pixelAt(0, 0).red, 100);
    for (const char* name : {"../../outside.png", "/etc/passwd", "sub/../../../outside.png", "missing.png"}) {
        // The image of two.png was on show before the loop, so a name that is turned down must
        // also clear the old picture.
        manager->showPreview(name);
        EXPECT_FALSE(manager->previewImageView()->image()) << name;
    }
    // The layout places the image above the Close button, 14 points in from the sides.
    panel->layoutIfNeeded();
    const auto frame = manager->previewImageView()->frame();
    EXPECT_EQ(frame.x, 14);
    EXPECT_EQ(frame.width, panel->contentView()->frame().width - 28);
}

TEST_F(WindowTest, PreviewMessageFromThePageShowsTheImage) {
    ASSERT_TRUE(qv::ui::Image::fromPixels(2, 2, std::vector<std::uint8_t>(16, 255))
                    .writePNG(book("Contents/Resources/shrd/pic.png")));
    makeShownManager();
    modern().fireDidCommitNavigation();
    // The message body is JSON, so the file name carries quotes of its own.
    EXPECT_TRUE(modern().postScriptMessage("preview", "\"pic.png\""));
    ASSERT_TRUE(myManager->previewWindow());
    EXPECT_TRUE(myManager->previewImageView()->image());
    EXPECT_TRUE(myManager->previewWindow()->isVisible());
}

}  // namespace
}  // namespace qv::help::test
