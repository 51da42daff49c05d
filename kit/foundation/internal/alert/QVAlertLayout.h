#pragma once

// The alert's geometry as a pure function of what was measured: button titles in the button
// font, the message's one-line height, the informative text's wrapped height and the screen.
// runModalWindow measures with the toolkit, asks this for every frame, then builds the views.

#include <qv/ui/Geometry.h>

#include <functional>
#include <string>
#include <vector>

namespace qv::kit::alert {

// Fixed metrics of the alert window, in points.
inline constexpr double kPadding = 14;  // between buttons in the row-width sum
inline constexpr double kMinimumRowWidth = 320;
inline constexpr double kButtonMinimum = 91;
inline constexpr double kButtonMargin = 54;
inline constexpr double kInitialContentHeight = 123;
inline constexpr double kTextColumnX = 104;
inline constexpr double kIconX = 24;
inline constexpr double kIconSize = 64;
inline constexpr double kButtonY = 8.5;
inline constexpr double kButtonHeightExtra = 20;
inline constexpr double kLaterButtonX = 98;
inline constexpr double kInformativeMinimumHeight = 43;

// Style masks of the window: titled, document-modal, unified title and toolbar with a
// transparent title bar; plain document-modal otherwise.
inline constexpr unsigned long kTransparentTitleBarStyle = 0x1041;
inline constexpr unsigned long kPlainStyle = 0x40;

// A title's button width: the minimum for narrow titles, else the title plus the margin.
double buttonWidth(double titleWidth);

// The width the button row needs: the button widths, the padding once for the second button
// and twice for the third, rounded to the nearest whole number, plus one.
double buttonRowWidth(const std::vector<double>& titleWidths, double padding);

struct ButtonPlacement {
    qv::ui::Rect frame;
    std::string keyEquivalent;
};

struct AlertGeometry {
    double rowWidth = 0;      // W0
    double contentWidth = 0;  // Wc
    double topInset = 0;      // T
    unsigned long styleMask = 0;
    std::vector<ButtonPlacement> buttons;
    double buttonHeight = 0;  // BH
    qv::ui::Rect informativeFrame;
    double informativeInitialHeight = 0;  // the field's height before it grew
    // The height the informative text needs (at least the minimum). Taller than the field when
    // the screen cut it: the field then scrolls through a text of this height.
    double informativeTextHeight = 0;
    double growth = 0;                    // D: the window grows by this, half of it downwards
    double contentHeight = 0;             // Hc
    qv::ui::Rect messageFrame;
    qv::ui::Rect iconFrame;
};

struct AlertMeasurements {
    std::vector<std::string> titles;
    std::vector<qv::ui::Size> titleSizes;  // one line each, in the button font
    double messageHeight = 0;              // one line of the message in the bold font
    bool transparentTitleBar = true;
    double screenHeight = 0;  // the main screen's height in content coordinates
    std::string localizedCancel = "Cancel";
    // The height the informative text needs in a field of the given frame (wrappedContentSize).
    std::function<double(const qv::ui::Rect& fieldFrame)> informativeHeight;
    // Aligns a rectangle to whole device pixels (every edge to the nearest pixel).
    std::function<qv::ui::Rect(const qv::ui::Rect&)> align;
};

// Return for the first button; Escape for a later one titled with the localized "Cancel";
// otherwise the title's first character in lower case (nothing for an empty title).
std::string keyEquivalentFor(std::size_t index, const std::string& title, const std::string& localizedCancel);

AlertGeometry layOutAlert(const AlertMeasurements& measured);

// The response code of the pressed button: 1000 + the first index with that title, or
// 1000 + the number of titles when none matches.
long responseCodeFor(const std::vector<std::string>& titles, const std::string& pressedTitle);

}  // namespace qv::kit::alert
