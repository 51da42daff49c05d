// The image preview panel: a picture of the help book's shared folder, enlarged in a panel of
// its own with a Close button that Escape presses.
#include <QVHelp/QVHelpManager.h>

#include <qv/core/CheckedFormat.h>
#include <qv/core/Path.h>
#include <qv/ui/TextMetrics.h>

#include "BookFiles.h"
#include "HelpStrings.h"

namespace qv::help {
namespace {

using qv::ui::LayoutAttribute;
using qv::ui::LayoutConstraint;
using qv::ui::LayoutRelation;

// Ties first's attribute to second's plus constant, so Trailing with -14 ends 14 short of second's
// trailing edge, inside it.
std::shared_ptr<LayoutConstraint> equal(const std::shared_ptr<qv::ui::View>& first, LayoutAttribute attribute,
                                        const std::shared_ptr<qv::ui::View>& second, LayoutAttribute secondAttribute,
                                        double constant) {
    return LayoutConstraint::make(first, attribute, LayoutRelation::Equal, second, secondAttribute, 1.0, constant);
}

}  // namespace

void QVHelpManager::showPreview(const std::string& name) {
    // Stays empty when any step below fails; the panel opens even so, and the empty image replaces
    // the picture shown before.
    std::optional<qv::ui::Image> image;
    // Opened beneath the shared folder, then decoded from that very file: a picture reached
    // through a link out of the folder, or anything but a regular file, shows nothing.
    if (mySharedFolder && qv::core::isNameBeneath(name)) {
        if (const auto file = qv::core::openRegularFileBeneath(mySharedFolder->descriptor(), name, maximumBookFileSize)) {
            // This path leads to the open descriptor instead of looking the name up again, so a
            // file swapped in meanwhile is not what gets decoded; file must stay open until
            // fromFile returns.
            const auto opened = qv::core::formatChecked("/proc/self/fd/%d", file->descriptor.get());
            if (auto loaded = qv::ui::Image::fromFile(opened)) image = std::move(*loaded);
        }
    }
    showPreviewWindow();
    myPreviewImageView->setImage(std::move(image));
    myPreviewWindow->makeKeyAndOrderFront();
    myPreviewWindow->center();
}

void QVHelpManager::showPreviewWindow() {
    if (myPreviewWindow) return;
    const auto font = qv::ui::Font::systemFont(13);
    constexpr unsigned style = qv::ui::WindowStyle::Titled | qv::ui::WindowStyle::Closable |
                               qv::ui::WindowStyle::Resizable | qv::ui::WindowStyle::UtilityWindow;
    auto panel = qv::ui::Window::make<PreviewWindow>({0, 0, 700, 500}, style, true);
    panel->setTitlebarAppearsTransparent(true);
    panel->setHidesOnDeactivate(false);
    // A closed panel must stay usable, since the check above keeps the same one for every later
    // preview.
    panel->setReleasedWhenClosed(false);
    const auto content = panel->contentView();

    auto close = qv::ui::Button::make();
    close->setTitle(helpLocalizedString("Close"));
    const auto title = qv::ui::sizeOfLine(close->title(), font);
    const double width = title.width < 91 ? 91 : title.width + 54;
    const double height = title.height + 20;
    close->setBezelStyle(qv::ui::BezelStyle::Rounded);
    close->setFont(font);
    // Weak, because the panel's content holds the button and the button holds this action: a
    // strong pointer would close a ring that keeps the panel from being freed.
    std::weak_ptr<PreviewWindow> weakPanel = panel;
    close->setAction([weakPanel](qv::ui::Control&) {
        if (const auto window = weakPanel.lock()) window->performClose();
    });
    close->setKeyEquivalent(qv::core::formatChecked("%C", char32_t{27}));
    // 686 is the panel's 700 less the margin of 14, so a button 91 wide starts at 595. The aligned
    // frame's size, not the raw one, goes into the constraints below.
    close->setFrame(content->backingAlignedRect({686 - width, 8.5, width, height}));
    close->setTranslatesAutoresizingMaskIntoConstraints(false);
    content->addSubview(close);
    // Size fixed, two edges pinned: resizing the panel moves the button with the lower trailing
    // corner and does not stretch it.
    content->addConstraints({
        LayoutConstraint::make(close, LayoutAttribute::Width, LayoutRelation::Equal, nullptr,
                               LayoutAttribute::NotAnAttribute, 1.0, close->frame().width),
        LayoutConstraint::make(close, LayoutAttribute::Height, LayoutRelation::Equal, nullptr,
                               LayoutAttribute::NotAnAttribute, 1.0, close->frame().height),
        equal(close, LayoutAttribute::Trailing, content, LayoutAttribute::Trailing, -14),
        equal(close, LayoutAttribute::Bottom, content, LayoutAttribute::Bottom, -8),
    });

    auto imageView = qv::ui::ImageView::make(content->backingAlignedRect({14, 8 + height, 672, 500 - height - 14}));
    imageView->setImageScaling(qv::ui::ImageScaling::ProportionallyUpOrDown);
    imageView->setTranslatesAutoresizingMaskIntoConstraints(false);
    content->addSubview(imageView);
    // All four edges are pinned, the lower one to the button's top, so the picture's view takes up
    // the room a resize gives.
    content->addConstraints({
        equal(imageView, LayoutAttribute::Leading, content, LayoutAttribute::Leading, 14),
        equal(imageView, LayoutAttribute::Trailing, content, LayoutAttribute::Trailing, -14),
        equal(imageView, LayoutAttribute::Top, content, LayoutAttribute::Top, 8),
        equal(imageView, LayoutAttribute::Bottom, close, LayoutAttribute::Top, -8),
    });
    // Set last, myPreviewWindow being what the check at the top goes by: once it is set, the image
    // view is there too.
    myPreviewImageView = std::move(imageView);
    myPreviewWindow = std::move(panel);
}

}  // namespace qv::help
