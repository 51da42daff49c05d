#pragma once

// A view that shows the top of a document view taller than itself and lets the user scroll
// through the rest, with a vertical scroller (none while the document fits). The document view
// is the scroll view's only subview: its top edge at the scroll view's top, its size its own.
// How far it is scrolled is the backend's (GTK scrolls it; the headless drawing shows the top).
// Main thread only.

#include <memory>

#include "qv/ui/View.h"

namespace qv::ui {

class QV_UI_EXPORT ScrollView : public View {
public:
    static std::shared_ptr<ScrollView> make(Rect frame = {});
    ViewKind kind() const override { return ViewKind::ScrollView; }

    const std::shared_ptr<View>& documentView() const { return myDocumentView; }
    // Replaces the document view, placed with its top edge at the scroll view's top.
    void setDocumentView(std::shared_ptr<View> view);
    // Whether the document is taller than the scroll view, so that the scroller shows.
    bool hasVerticalScroller() const;

    void layout() override;

protected:
    explicit ScrollView(Rect frame) : View(frame) {}

private:
    std::shared_ptr<View> myDocumentView;
};

}  // namespace qv::ui
