#include <QVKit/QVTextSizing.h>

#include <qv/ui/Screen.h>
#include <qv/ui/TextMetrics.h>

#include <limits>

namespace qv::kit {

namespace {
// Padding at the start and the end of every laid-out line.
constexpr double kLineFragmentPadding = 2;
// What the field's text needs beyond its lines.
constexpr double kExtraHeight = 3;
}  // namespace

qv::ui::Size wrappedContentSize(const qv::ui::TextField& field) {
    const double width = field.titleRectForBounds(field.bounds()).width;
    const auto screen = qv::ui::Screen::mainScreen();
    // Points are the same in the field and on the screen: no view in the system is scaled.
    const double containerHeight = screen ? screen->frame().height : std::numeric_limits<double>::infinity();
    const double lines =
        qv::ui::wrappedTextHeight(field.stringValue(), field.font(), width - 2 * kLineFragmentPadding, containerHeight);
    return {width, lines + kExtraHeight};
}

}  // namespace qv::kit
