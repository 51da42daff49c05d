/*
 * Works out an alert's frames, key equivalents and response codes as plain numbers, without
 * creating any views itself. The caller supplies measured title sizes plus two callbacks, one
 * aligning a rectangle and one measuring the informative text. Button widths set the row width,
 * that sets the text width, and the text's height then decides how far the window grows.
 */
#include "alert/QVAlertLayout.h"

#include <qv/core/Format.h>
#include <qv/foundation/Text.h>

#include <algorithm>
#include <cmath>

namespace qv::kit::alert {

// A title below the minimum gets exactly the minimum, without the margin.
double buttonWidth(double titleWidth) {
    return titleWidth < kButtonMinimum ? kButtonMinimum : titleWidth + kButtonMargin;
}

double buttonRowWidth(const std::vector<double>& titleWidths, double padding) {
    double sum = 0;
    for (std::size_t i = 0; i < titleWidths.size(); ++i) {
        sum += buttonWidth(titleWidths[i]);
        // The gaps belong to the second and third buttons: three buttons add 3 * padding in total.
        if (i == 1) sum += padding;
        if (i == 2) sum += 2 * padding;
    }
    return std::round(sum) + 1;
}

namespace {

// Bytes of the first UTF-8 sequence of a (well-formed) text.
std::size_t firstCharacterLength(const std::string& text) {
    const auto lead = static_cast<unsigned char>(text[0]);
    // The lead byte tells the length: 0xC3 gives 2, so an accented first letter is not split.
    const std::size_t length = lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
    return std::min(length, text.size());
}

}  // namespace

std::string keyEquivalentFor(std::size_t index, const std::string& title, const std::string& localizedCancel) {
    // Position wins over title: a first button titled Cancel still gets Return, not Escape.
    if (index == 0) return "\r";
    if (title == localizedCancel) return qv::core::format("%C", char16_t{0x1B});
    if (title.empty()) return {};
    return qv::foundation::lowerCased(title.substr(0, firstCharacterLength(title)));
}

AlertGeometry layOutAlert(const AlertMeasurements& measured) {
    AlertGeometry g;
    std::vector<double> widths;
    for (const auto& size : measured.titleSizes) widths.push_back(size.width);
    g.rowWidth = std::max(kMinimumRowWidth, buttonRowWidth(widths, kPadding));
    g.contentWidth = g.rowWidth + 100;
    g.topInset = measured.transparentTitleBar ? 8 : 20;
    g.styleMask = measured.transparentTitleBar ? kTransparentTitleBarStyle : kPlainStyle;

    double x = 0;
    for (std::size_t i = 0; i < measured.titleSizes.size(); ++i) {
        const double width = buttonWidth(measured.titleSizes[i].width);
        if (i == 0) {
            // Buttons run leftwards from 14 points inside the right edge: with content 400 wide
            // and widths 80 and 90, x is 306, then 214.
            x = g.contentWidth - 14 - width;
        } else if (i == 1) {
            x = x - width - 2;
        } else {
            x = kLaterButtonX;
        }
        const double height = measured.titleSizes[i].height + kButtonHeightExtra;
        g.buttons.push_back({measured.align({x, kButtonY, width, height}),
                             keyEquivalentFor(i, measured.titles.at(i), measured.localizedCancel)});
        g.buttonHeight = height;
    }

    const double messageHeight = measured.messageHeight;
    const double textWidth = g.rowWidth - 26;
    const double initialHeight = 115 - g.topInset - g.buttonHeight - messageHeight - 8;
    g.informativeFrame = measured.align({kTextColumnX, g.buttonHeight + 8, textWidth - 8, initialHeight});
    g.informativeInitialHeight = g.informativeFrame.height;

    double needed = std::max(kInformativeMinimumHeight, measured.informativeHeight(g.informativeFrame));
    // Kept before the screen limit applies, so the caller can tell that the text was cut and needs
    // scrolling.
    g.informativeTextHeight = needed;
    const double limit = measured.screenHeight - (g.buttonHeight + 8) - (kInitialContentHeight - initialHeight);
    needed = std::min(needed, limit);
    g.informativeFrame.height = needed;
    g.growth = needed - g.informativeInitialHeight;
    g.contentHeight = kInitialContentHeight + g.growth;

    // y counts from the bottom, so message and icon can be placed only once the final height is
    // known.
    g.messageFrame =
        measured.align({kTextColumnX, g.contentHeight - g.topInset - messageHeight, textWidth, messageHeight});
    g.iconFrame = measured.align({kIconX, g.contentHeight - g.topInset - kIconSize, kIconSize, kIconSize});
    return g;
}

// Duplicate titles share the first one's code; an unknown title yields 1000 plus the number of
// titles.
long responseCodeFor(const std::vector<std::string>& titles, const std::string& pressedTitle) {
    const auto match = std::find(titles.begin(), titles.end(), pressedTitle);
    return 1000 + static_cast<long>(match - titles.begin());
}

}  // namespace qv::kit::alert
