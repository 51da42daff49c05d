#include <QVKit/QVAlert.h>
#include <QVKit/QVTextSizing.h>

#include "alert/QVAlertIcon.h"
#include "alert/QVAlertLayout.h"
#include "alert/QVTextSizingInternal.h"

#include <qv/core/Bundle.h>
#include <qv/ui/Accessibility.h>
#include <qv/ui/Application.h>
#include <qv/ui/Button.h>
#include <qv/ui/ImageView.h>
#include <qv/ui/Screen.h>
#include <qv/ui/ScrollView.h>
#include <qv/ui/StandardAlert.h>
#include <qv/ui/TextField.h>
#include <qv/ui/TextMetrics.h>

#include <limits>

namespace qv::kit {

namespace {

using qv::ui::Font;
using qv::ui::Rect;

std::string localizedCancel() {
    const auto bundle = qv::core::Bundle::mainBundle();
    return bundle ? bundle->localizedString("Cancel") : std::string("Cancel");
}

// A text field used as a label: not selectable, not editable, no bezel, no background. A text
// that is missing shows as an empty field, so the window keeps its layout either way.
std::shared_ptr<qv::ui::TextField> makeLabel(const Rect& frame, const Font& font,
                                             const std::optional<std::string>& text) {
    auto field = qv::ui::TextField::make(frame);
    field->setSelectable(false);
    field->setEditable(false);
    field->setBezeled(false);
    field->setDrawsBackground(false);
    field->setFont(font);
    field->setStringValue(text.value_or(std::string()));
    return field;
}

}  // namespace

double QVAlert::buttonWidthForFont(const Font& font, double padding) const {
    std::vector<double> widths;
    for (const auto& title : myButtonTitles) widths.push_back(qv::ui::sizeOfLine(title, font).width);
    return alert::buttonRowWidth(widths, padding);
}

double QVAlert::messageLineWidth() const {
    // The message field is the text width wide (the row less 26); its text area 2 less each side.
    const double rowWidth = std::max(alert::kMinimumRowWidth, buttonWidthForFont(Font::systemFont(13), alert::kPadding));
    auto field = qv::ui::TextField::make({0, 0, rowWidth - 26, 20});
    field->setBezeled(false);
    return field->titleRectForBounds(field->bounds()).width;
}

// Buttons are told apart by title alone, so of two buttons with the same title both report the
// first one's code.
void QVAlert::click(const std::string& pressedTitle) {
    qv::ui::Application::shared().stopModalWithCode(alert::responseCodeFor(myButtonTitles, pressedTitle));
}

long QVAlert::runModalWindow() {
    const Font buttonFont = Font::systemFont(13);
    const Font messageFont = Font::boldSystemFont(13);
    const Font informativeFont = Font::labelFont(11);

    // The toolkit always offers a transparent title bar, so the window takes the unified style.
    alert::AlertMeasurements measured;
    measured.titles = myButtonTitles;
    for (const auto& title : myButtonTitles) measured.titleSizes.push_back(qv::ui::sizeOfLine(title, buttonFont));
    measured.messageHeight = qv::ui::sizeOfLine(myMessageText.value_or(std::string()), messageFont).height;
    measured.transparentTitleBar = true;
    const auto screen = qv::ui::Screen::mainScreen();
    measured.screenHeight = screen ? screen->frame().height : std::numeric_limits<double>::infinity();
    measured.localizedCancel = localizedCancel();

    // The width only depends on the titles, so the window can be made before the rest is known.
    const double rowWidth = std::max(alert::kMinimumRowWidth, buttonWidthForFont(buttonFont, alert::kPadding));
    const unsigned style = static_cast<unsigned>(alert::kTransparentTitleBarStyle);
    auto window = qv::ui::Window::make<QVWindow>({0, 0, rowWidth + 100, alert::kInitialContentHeight}, style, true);
    window->setTitlebarAppearsTransparent(true);
    window->setHidesOnDeactivate(false);
    window->setExcludedFromWindowsMenu(true);
    myWindow = window;
    const auto content = window->contentView();
    // The window has no title: a screen reader names it by the message.
    qv::ui::setAccessibilityLabel(*content, myMessageText.value_or(std::string()));

    std::shared_ptr<qv::ui::TextField> informative;
    measured.align = [&](const Rect& rect) { return content->backingAlignedRect(rect); };
    measured.informativeHeight = [&](const Rect& frame) {
        informative = makeLabel(frame, informativeFont, myInformativeText);
        return wrappedContentSize(*informative).height;
    };
    const alert::AlertGeometry geometry = alert::layOutAlert(measured);

    const std::weak_ptr<QVAlert> weakSelf = weak_from_this();
    for (std::size_t i = 0; i < geometry.buttons.size(); ++i) {
        auto button = qv::ui::Button::make(geometry.buttons[i].frame);
        button->setBezelStyle(qv::ui::BezelStyle::Rounded);
        button->setTitle(myButtonTitles[i]);
        button->setFont(buttonFont);
        button->setAction([weakSelf](qv::ui::Control& sender) {
            if (const auto self = weakSelf.lock()) self->click(static_cast<qv::ui::Button&>(sender).title());
        });
        button->setKeyEquivalent(geometry.buttons[i].keyEquivalent);
        content->addSubview(button);
    }

    if (geometry.informativeTextHeight > geometry.informativeFrame.height) {
        // The screen cut the text: the window keeps the size the screen allows and the field
        // scrolls through the whole text, which would be out of reach otherwise.
        auto scroll = qv::ui::ScrollView::make(geometry.informativeFrame);
        // Measured as wrappedContentSize measures, but every line: that counts only what fits
        // into the screen's height.
        const double whole = alert::wholeContentSize(*informative).height;
        informative->setFrame(
            {0, 0, geometry.informativeFrame.width, std::max(whole, geometry.informativeTextHeight)});
        scroll->setDocumentView(informative);
        content->addSubview(scroll);
    } else {
        informative->setFrame(geometry.informativeFrame);
        content->addSubview(informative);
    }

    // Grow by the informative text's extra height, half of it downwards.
    Rect frame = window->frame();
    frame.y -= geometry.growth / 2;
    frame.height += geometry.growth;
    window->setFrame(frame, true);

    // The message has one line of fixed width: one that is too long ends with an ellipsis
    // rather than being cut off inside a letter.
    auto message = makeLabel(geometry.messageFrame, messageFont, myMessageText);
    message->setLineBreakMode(qv::ui::LineBreakMode::TruncatingTail);
    content->addSubview(message);

    auto iconView = qv::ui::ImageView::make(geometry.iconFrame);
    iconView->setImage(alert::alertIcon(myAlertStyle == Critical, {alert::kIconSize, alert::kIconSize},
                                        window->backingScaleFactor()));
    content->addSubview(iconView);

    if (myDismissesWithEscape && !myButtonTitles.empty()) {
        // Buttons keep Escape where one has it; the window's cancel action hears it otherwise.
        window->setCancelAction([] { qv::ui::Application::shared().stopModalWithCode(1000); });
    }

    const long code = qv::ui::Application::shared().runModalForWindow(window);
    window->close();
    myWindow.reset();
    return code;
}

// Texts that are unset are not passed on, so the standard alert keeps its own defaults. The style
// is cast by number, so both enumerations must keep matching values. The result is the standard
// alert's own code, not one from responseCodeFor.
long QVAlert::runModalAlert() {
    qv::ui::StandardAlert standard;
    if (myMessageText) standard.setMessageText(myMessageText);
    if (myInformativeText) standard.setInformativeText(myInformativeText);
    standard.setAlertStyle(static_cast<qv::ui::AlertStyle>(myAlertStyle));
    for (const auto& title : myButtonTitles) standard.addButtonWithTitle(title);
    return standard.runModal();
}

}  // namespace qv::kit
