// Windows and views as GTK realises them: a window's content area gets exactly the model's
// content size, views placed by their autoresizing mask or by constraints (native widgets too)
// follow the content through real resizes, where GTK puts them (y-down) matching the model's
// y-up frames, and the model follows GTK's focus and close requests.

#include <gtest/gtest.h>

#include "DisplayTestSupport.h"
#include "qv/ui/Button.h"
#include "qv/ui/LayoutConstraint.h"
#include "qv/ui/SearchField.h"
#include "qv/ui/Toolbar.h"

namespace qv::ui::test {
namespace {

class WindowGeometry : public GtkDisplayTest {};

// A toolbar like the help window's: a navigation item, a flexible space, a search item.
class SmallToolbar : public ToolbarDelegate {
public:
    std::shared_ptr<ToolbarItem> itemForItemIdentifier(Toolbar&, const std::string& identifier, bool) override {
        auto item = ToolbarItem::make(identifier);
        if (identifier == "navigation") {
            auto view = View::make({0, 0, 54, 25});
            view->addSubview(Button::make({0, 0, 25, 25}));
            forward = Button::make({29, 0, 25, 25});
            view->addSubview(forward);
            item->setView(view);
        } else if (identifier == "search") {
            auto view = View::make({0, 0, 206, 25});
            view->addSubview(SearchField::make({1, 0, 205, 25}));
            item->setView(view);
        } else {
            return nullptr;
        }
        return item;
    }
    std::vector<std::string> defaultItemIdentifiers(Toolbar&) override {
        return {"navigation", Toolbar::FlexibleSpaceItemIdentifier, "search"};
    }
    std::vector<std::string> allowedItemIdentifiers(Toolbar& toolbar) override {
        return defaultItemIdentifiers(toolbar);
    }
    std::shared_ptr<Button> forward;
};

GtkWidget* findHeaderBar(GtkWidget* widget) {
    if (GTK_IS_HEADER_BAR(widget)) return widget;
    for (GtkWidget* child = gtk_widget_get_first_child(widget); child; child = gtk_widget_get_next_sibling(child)) {
        if (GtkWidget* found = findHeaderBar(child)) return found;
    }
    return nullptr;
}

TEST_F(WindowGeometry, ContentAreaHasTheModelsContentSizeWhenShownAndWhenTheModelResizes) {
    struct Case {
        const char* name;
        unsigned style;
        bool transparentTitlebar;
        bool toolbar;
        Size content;
    };
    using namespace WindowStyle;
    const Case cases[] = {
        {"titled, resizable", Titled | Closable | Resizable, false, false, {420, 123}},
        {"alert style, fixed size", Titled | DocModalWindow | UnifiedTitleAndToolbar, true, false, {420, 123}},
        {"utility panel with a toolbar",
         Titled | Closable | Miniaturizable | Resizable | UtilityWindow,
         false,
         true,
         {390, 300}},
        {"borderless", Borderless, false, false, {200, 100}},
        {"full-size content under a transparent title bar",
         Titled | Closable | FullSizeContentView,
         true,
         false,
         {300, 200}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto window = makeWindow({100, 100, c.content.width, c.content.height}, c.style);
        window->setTitlebarAppearsTransparent(c.transparentTitlebar);
        auto delegate = std::make_shared<SmallToolbar>();
        if (c.toolbar) {
            auto toolbar = Toolbar::make("test");
            toolbar->setDelegate(delegate);
            window->setToolbar(toolbar);
        }
        ASSERT_NO_FATAL_FAILURE(showAndWait(*window));
        GtkWidget* area = contentAreaOf(*window);
        EXPECT_EQ(allocatedSize(area), window->contentRect().size());
        EXPECT_EQ(allocatedSize(widgetOf(*window->contentView())), window->contentView()->frame().size());
        // Title bar and toolbar are as tall as the model says, so the window is its frame's size.
        EXPECT_EQ(allocatedSize(GTK_WIDGET(gtkWindowOf(*window))), window->frame().size());
        if (c.style & FullSizeContentView) {
            GtkWidget* titleBar = findHeaderBar(GTK_WIDGET(gtkWindowOf(*window)));
            ASSERT_NE(titleBar, nullptr);
            EXPECT_TRUE(gtk_widget_get_mapped(titleBar));
            // Over the top of the content (the theme may let it reach a pixel past the edge).
            const Rect bar = placedFrame(titleBar, area);
            EXPECT_GE(bar.maxY(), c.content.height);
            EXPECT_LT(bar.minY(), c.content.height);
        }

        // The model grows the window (as the alert does for a long text), then shrinks it.
        for (Size next : {Size{c.content.width + 100, c.content.height + 60}, Size{c.content.width - 50, 90}}) {
            window->setContentSize(next);
            EXPECT_TRUE(waitUntil([&] { return allocatedSize(area) == next; }))
                << "content area " << allocatedSize(area).width << " x " << allocatedSize(area).height << ", wanted "
                << next.width << " x " << next.height;
            EXPECT_EQ(window->contentRect().size(), next) << "GTK's catching up must not reach the model";
        }
        if (c.style & FullSizeContentView) {
            // Back to a title bar above the content.
            window->setStyleMask(c.style & ~FullSizeContentView);
            EXPECT_TRUE(waitUntil([&] {
                return allocatedSize(area) == window->contentRect().size() &&
                       allocatedSize(GTK_WIDGET(gtkWindowOf(*window))) == window->frame().size();
            }));
            EXPECT_GE(placedFrame(findHeaderBar(GTK_WIDGET(gtkWindowOf(*window))), area).minY(),
                      allocatedSize(area).height)
                << "the title bar is above the content again";
        }
    }
}

TEST_F(WindowGeometry, ToolbarItemsHaveTheirViewsSizesAndTheFlexibleSpaceTakesTheRest) {
    using namespace WindowStyle;
    auto window = makeWindow({100, 100, 390, 570}, Titled | Closable | Resizable);
    auto delegate = std::make_shared<SmallToolbar>();
    auto toolbar = Toolbar::make("test");
    toolbar->setDelegate(delegate);
    window->setToolbar(toolbar);
    ASSERT_NO_FATAL_FAILURE(showAndWait(*window));

    const auto& items = toolbar->items();
    ASSERT_EQ(items.size(), 3u);
    GtkWidget* navigation = widgetOf(*items[0]->view());
    GtkWidget* search = widgetOf(*items[2]->view());
    EXPECT_EQ(allocatedSize(navigation), (Size{54, 25}));
    EXPECT_EQ(allocatedSize(search), (Size{206, 25}));
    GtkWidget* row = gtk_widget_get_parent(search);
    const Rect navigationFrame = placedFrame(navigation, row);
    const Rect searchFrame = placedFrame(search, row);
    EXPECT_LT(navigationFrame.maxX(), 80) << "the navigation item starts the row";
    EXPECT_GT(searchFrame.minX(), 390 - 206 - 30) << "the search item ends the row";
    // The controls inside an item view sit at their frames.
    EXPECT_EQ(placedFrame(widgetOf(*delegate->forward), navigation), (Rect{29, 0, 25, 25}));
}

TEST_F(WindowGeometry, ViewsFollowTheContentThroughRealResizes) {
    using namespace WindowStyle;
    auto window = makeWindow({100, 100, 400, 300}, Titled | Closable | Resizable);
    auto content = window->contentView();
    // Sized by the mask: margins fixed, width and height follow.
    auto sized = View::make({20, 20, 360, 260});
    sized->setAutoresizingMask(Autoresizing::WidthSizable | Autoresizing::HeightSizable);
    // Kept at the top right corner by its left and bottom margins.
    auto corner = Button::make({300, 250, 80, 30});
    corner->setAutoresizingMask(Autoresizing::MinXMargin | Autoresizing::MinYMargin);
    // Pinned inside the content with constraints, 10 points in on every side (constraint
    // constants count y downwards, as the platform's layout does).
    auto pinned = View::make({0, 0, 10, 10});
    pinned->setTranslatesAutoresizingMaskIntoConstraints(false);
    // A native widget (as the web view's engine view is) pinned to the edges of a masked view.
    auto native = View::make({0, 0, 50, 50});
    native->setNativeWidgetFactory([] { return static_cast<void*>(gtk_drawing_area_new()); });
    native->setTranslatesAutoresizingMaskIntoConstraints(false);
    sized->addSubview(native);
    content->addSubview(sized);
    content->addSubview(corner);
    content->addSubview(pinned);
    using A = LayoutAttribute;
    for (auto [attribute, constant] :
         {std::pair{A::Leading, 10.0}, {A::Trailing, -10.0}, {A::Top, 10.0}, {A::Bottom, -10.0}}) {
        content->addConstraint(
            LayoutConstraint::make(pinned, attribute, LayoutRelation::Equal, content, attribute, 1, constant));
    }
    for (auto attribute : {A::Leading, A::Trailing, A::Top, A::Bottom}) {
        sized->addConstraint(LayoutConstraint::make(native, attribute, LayoutRelation::Equal, sized, attribute, 1, 0));
    }
    ASSERT_NO_FATAL_FAILURE(showAndWait(*window));
    GtkWidget* area = contentAreaOf(*window);
    ASSERT_TRUE(GTK_IS_DRAWING_AREA(widgetOf(*native)));
    EXPECT_EQ(placedFrame(widgetOf(*pinned), area), (Rect{10, 10, 380, 280}));

    for (Size size : {Size{600, 450}, Size{300, 200}, Size{400, 300}}) {
        SCOPED_TRACE(::testing::Message() << size.width << " x " << size.height);
        // As a user's resize does: GTK changes the window's size, the model hears of it.
        int width = 0, height = 0;
        gtk_window_get_default_size(gtkWindowOf(*window), &width, &height);
        const Size now = allocatedSize(area);
        gtk_window_set_default_size(gtkWindowOf(*window), width + static_cast<int>(size.width - now.width),
                                    height + static_cast<int>(size.height - now.height));
        ASSERT_TRUE(waitUntil([&] { return allocatedSize(area) == size; }));
        settle(50);

        EXPECT_EQ(window->contentRect().size(), size);
        EXPECT_EQ(content->frame().size(), size);
        const Rect expected[] = {
            {20, 20, size.width - 40, size.height - 40},
            {size.width - 100, size.height - 50, 80, 30},
            {10, 10, size.width - 20, size.height - 20},
        };
        const std::shared_ptr<View> views[] = {sized, corner, pinned};
        for (std::size_t i = 0; i < 3; ++i) {
            EXPECT_EQ(views[i]->frame(), expected[i]) << "model frame of view " << i;
            EXPECT_EQ(placedFrame(widgetOf(*views[i]), area), expected[i]) << "GTK placement of view " << i;
        }
        EXPECT_EQ(native->frame(), sized->bounds());
        EXPECT_EQ(placedFrame(widgetOf(*native), area), expected[0]) << "the native widget fills its view";
    }
}

TEST_F(WindowGeometry, TheMinimumContentSizeHoldsAgainstTheUser) {
    using namespace WindowStyle;
    auto window = makeWindow({100, 100, 400, 300}, Titled | Resizable);
    window->setContentMinSize({380, 280});
    ASSERT_NO_FATAL_FAILURE(showAndWait(*window));
    GtkWidget* area = contentAreaOf(*window);
    // The user drags the window smaller than the minimum: GTK stops at it, and so does the model.
    int width = 0, height = 0;
    gtk_window_get_default_size(gtkWindowOf(*window), &width, &height);
    gtk_window_set_default_size(gtkWindowOf(*window), width - 200, height - 200);
    ASSERT_TRUE(waitUntil([&] {
        return allocatedSize(area) == Size{380, 280};
    })) << allocatedSize(area).width
        << " x " << allocatedSize(area).height;
    settle(50);
    EXPECT_EQ(window->contentRect().size(), (Size{380, 280}));
}

TEST_F(WindowGeometry, KeyWindowFollowsGtksFocusAndTheCloseButtonAsksTheModel) {
    using namespace WindowStyle;
    auto first = makeWindow({100, 100, 300, 200}, Titled | Closable);
    auto second = makeWindow({500, 100, 300, 200}, Titled);
    first->setTitle("First");
    second->setTitle("Second");
    ASSERT_NO_FATAL_FAILURE(showAndWait(*first));
    ASSERT_NO_FATAL_FAILURE(showAndWait(*second));
    EXPECT_TRUE(second->isKeyWindow());
    EXPECT_FALSE(first->isKeyWindow());
    // The focus moves in GTK (as a click on the other window moves it); the model follows.
    ASSERT_TRUE(input().activate(gtkWindowOf(*first)));
    EXPECT_TRUE(waitUntil([&] { return first->isKeyWindow() && !second->isKeyWindow(); }));

    // The title bar's close button: a window without the Closable bit stays, a closable one
    // closes through the model (its observers hear of it) and is hidden, not destroyed.
    bool closing = false;
    auto observation = first->addObserver(WindowEvent::WillClose, [&closing](Window&) { closing = true; });
    gtk_window_close(gtkWindowOf(*second));
    settle(50);
    EXPECT_TRUE(second->isVisible());
    EXPECT_TRUE(gtk_widget_get_visible(GTK_WIDGET(gtkWindowOf(*second))));
    GtkWindow* closed = gtkWindowOf(*first);
    first->setReleasedWhenClosed(false);
    gtk_window_close(closed);
    EXPECT_TRUE(waitUntil([&] { return !gtk_widget_get_visible(GTK_WIDGET(closed)); }));
    EXPECT_TRUE(closing);
    EXPECT_FALSE(first->isVisible());
    observation();
}

}  // namespace
}  // namespace qv::ui::test
