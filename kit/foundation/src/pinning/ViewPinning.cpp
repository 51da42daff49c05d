// The kit's view pinning: the toolkit makes the constraints, so the kit, the help viewer and
// the embedding of an engine's view all pin the same way.
#include <QVKit/QVViewPinning.h>

#include <qv/ui/ViewPinning.h>

namespace qv::kit {

void expandToFit(qv::ui::View& view, const qv::ui::EdgeInsets& insets) { qv::ui::pinToSuperview(view, insets); }

void expandToFit(qv::ui::View& view) { qv::ui::pinToSuperview(view); }

}  // namespace qv::kit
