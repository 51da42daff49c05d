#include <QVKit/QVTextSizing.h>

#include "alert/QVTextSizingInternal.h"

#include <qv/ui/Screen.h>
#include <qv/ui/TextMetrics.h>

#include <limits>

namespace qv::kit {

namespace {
// Padding at the start and the end of every laid-out line.
constexpr double kLineFragmentPadding = 2;
// What the field's text needs beyond its lines.
constexpr double kExtraHeight = 3;

qv::ui::Size contentSize(const qv::ui::TextField& field, double containerHeight) {
    const double width = field.titleRectForBounds(field.bounds()).width;
    const double lines =
        qv::ui::wrappedTextHeight(field.stringValue(), field.font(), width - 2 * kLineFragmentPadding, containerHeight);
    return {width, lines + kExtraHeight};
}

}  // namespace

qv::ui::Size wrappedContentSize(const qv::ui::TextField& field) {
    const auto screen = qv::ui::Screen::mainScreen();
    // Points are the same in the field and on the screen: no view in the system is scaled.
    return contentSize(field, screen ? screen->frame().height : std::numeric_limits<double>::infinity());
}

qv::ui::Size alert::wholeContentSize(const qv::ui::TextField& field) {
    return contentSize(field, std::numeric_limits<double>::infinity());
}

}  // namespace qv::kit
