// View pinning, built once and compiled into every library that offers it: the kit and the
// help viewer each compile this file with their own header, namespace and export macro, so
// neither links the other.
//   QV_PINNING_HEADER     the library's public header declaring expandToFit
//   QV_PINNING_NAMESPACE  the namespace it declares them in
#ifndef QV_PINNING_HEADER
#define QV_PINNING_HEADER <QVKit/QVViewPinning.h>
#define QV_PINNING_NAMESPACE qv::kit
#endif

#include QV_PINNING_HEADER

#include <qv/ui/LayoutConstraint.h>

namespace QV_PINNING_NAMESPACE {

void expandToFit(qv::ui::View& view, const qv::ui::EdgeInsets& insets) {
    const auto superview = view.superview();
    // No caller pins a view that has no superview; there is nothing to pin it to.
    if (!superview) return;
    using qv::ui::LayoutAttribute;
    const struct {
        LayoutAttribute attribute;
        double constant;
    } edges[] = {
        {LayoutAttribute::Leading, -insets.left},
        {LayoutAttribute::Trailing, -insets.right},
        {LayoutAttribute::Top, -insets.top},
        {LayoutAttribute::Bottom, -insets.bottom},
    };
    for (const auto& edge : edges) {
        superview->addConstraint(qv::ui::LayoutConstraint::make(view.shared_from_this(), edge.attribute,
                                                                qv::ui::LayoutRelation::Equal, superview,
                                                                edge.attribute, 1.0, edge.constant));
    }
}

void expandToFit(qv::ui::View& view) { expandToFit(view, qv::ui::EdgeInsets{0, 0, 0, 0}); }

}  // namespace QV_PINNING_NAMESPACE
