/*
 * Holds one document view as a subview and keeps its top edge level with the scroll view's own.
 */
#include "qv/ui/ScrollView.h"

namespace qv::ui {

std::shared_ptr<ScrollView> ScrollView::make(Rect frame) { return std::shared_ptr<ScrollView>(new ScrollView(frame)); }

void ScrollView::setDocumentView(std::shared_ptr<View> view) {
    if (myDocumentView) myDocumentView->removeFromSuperview();
    myDocumentView = std::move(view);
    if (!myDocumentView) return;
    addSubview(myDocumentView);
    layout();
}

bool ScrollView::hasVerticalScroller() const {
    return myDocumentView && myDocumentView->frame().height > frame().height;
}

void ScrollView::layout() {
    // A document 250 high in a scroll view 100 high gets y = 100 - 250 = -150, so its top lies at
    // 100.
    View::layout();
    // y grows upwards: the document's top edge meets the scroll view's.
    if (myDocumentView) myDocumentView->setFrameOrigin({0, frame().height - myDocumentView->frame().height});
}

}  // namespace qv::ui
