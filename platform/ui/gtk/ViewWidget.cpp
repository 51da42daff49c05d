/*
 * Implements a GTK container that places children at frames given by the model instead of
 * negotiating sizes with them. The widget's state holds its sizes, background and allocation
 * callback, while each child carries its own frame as object data. Setters store a value and queue
 * the matching GTK pass; the layout manager then reads it when measuring or allocating. On
 * allocation the callback runs first, so frames it sets are used in the same pass.
 */
#include "gtk/ViewWidget.h"

#include <algorithm>
#include <cmath>

namespace {

// The key under which a child's frame hangs on the child itself, so the frame goes when the child
// does.
GQuark childFrameQuark() { return g_quark_from_static_string("qv-ui-child-frame"); }

}  // namespace

// GObject types have C names; like every symbol of the library that is not API, they stay hidden.
G_DECLARE_FINAL_TYPE(QvFrameLayout, qv_frame_layout, QV, FRAME_LAYOUT, GtkLayoutManager)
G_DECLARE_FINAL_TYPE(QvViewWidget, qv_view_widget, QV, VIEW_WIDGET, GtkWidget)

struct _QvFrameLayout {
    // The parent instance comes first, because GObject casts treat both as the same address.
    GtkLayoutManager parent;
};

// GObject allocates instances with calloc and never runs C++ constructors: the C++ state lives
// behind one pointer made in init and deleted in finalize.
struct QvViewWidgetState {
    qv::ui::Size natural;
    qv::ui::Size minimum;
    std::optional<qv::ui::Color> background;
    // May be empty, in which case allocation just places the children.
    std::function<void(qv::ui::Size)> allocated;
};

struct _QvViewWidget {
    GtkWidget parent;
    QvViewWidgetState* state;
};

G_DEFINE_TYPE(QvFrameLayout, qv_frame_layout, GTK_TYPE_LAYOUT_MANAGER)
G_DEFINE_TYPE(QvViewWidget, qv_view_widget, GTK_TYPE_WIDGET)

namespace {

// Halves round away from zero: 10.5 becomes 11.
int points(double value) { return static_cast<int>(std::lround(value)); }

void frameLayoutMeasure(GtkLayoutManager*, GtkWidget* widget, GtkOrientation orientation, int, int* minimum,
                        int* natural, int* minimumBaseline, int* naturalBaseline) {
    // The children have no say in the size. GTK needs natural to be at least minimum, so a minimum
    // of 100 with a natural of 80 answers 100 for both; -1 means no baseline.
    const auto* state = QV_VIEW_WIDGET(widget)->state;
    const bool horizontal = orientation == GTK_ORIENTATION_HORIZONTAL;
    *minimum = points(horizontal ? state->minimum.width : state->minimum.height);
    *natural = std::max(*minimum, points(horizontal ? state->natural.width : state->natural.height));
    *minimumBaseline = *naturalBaseline = -1;
}

void frameLayoutAllocate(GtkLayoutManager*, GtkWidget* widget, int width, int height, int) {
    const auto* state = QV_VIEW_WIDGET(widget)->state;
    if (state->allocated) state->allocated({static_cast<double>(width), static_cast<double>(height)});
    for (GtkWidget* child = gtk_widget_get_first_child(widget); child != nullptr;
         child = gtk_widget_get_next_sibling(child)) {
        if (!gtk_widget_should_layout(child)) continue;
        // A child that was never given a frame is not placed.
        const auto* frame = static_cast<const qv::ui::Rect*>(g_object_get_qdata(G_OBJECT(child), childFrameQuark()));
        if (frame == nullptr) continue;
        // GTK wants every widget measured before it is allocated; the model's frame wins over
        // what the widget would like, so the answer is not used.
        int ignored;
        gtk_widget_measure(child, GTK_ORIENTATION_HORIZONTAL, -1, &ignored, nullptr, nullptr, nullptr);
        gtk_widget_measure(child, GTK_ORIENTATION_VERTICAL, -1, &ignored, nullptr, nullptr, nullptr);
        // The origin may fall between points (a pixel of a scaled screen): a transform keeps it.
        const graphene_point_t origin =
            GRAPHENE_POINT_INIT(static_cast<float>(frame->x), static_cast<float>(height - frame->maxY()));
        // Flips y: in a widget 200 high, a frame at y 10 with height 30 has maxY 40 and starts 160
        // below the top. Sizes are rounded to whole points and negative ones become 0. The
        // allocation takes over the transform.
        gtk_widget_allocate(child, std::max(0, points(frame->width)), std::max(0, points(frame->height)), -1,
                            gsk_transform_translate(nullptr, &origin));
    }
}

// Width and height do not depend on each other, which is why measuring ignores the size it is
// given.
GtkSizeRequestMode frameLayoutRequestMode(GtkLayoutManager*, GtkWidget*) { return GTK_SIZE_REQUEST_CONSTANT_SIZE; }

}  // namespace

static void qv_frame_layout_class_init(QvFrameLayoutClass* klass) {
    auto* layout = GTK_LAYOUT_MANAGER_CLASS(klass);
    layout->measure = frameLayoutMeasure;
    layout->allocate = frameLayoutAllocate;
    layout->get_request_mode = frameLayoutRequestMode;
}

static void qv_frame_layout_init(QvFrameLayout*) {}

// GTK expects a widget to let go of its children before it is finalized. Unparenting removes the
// first child, so the loop asks again each turn; a repeated dispose finds none. The state stays,
// as the widget may still be used until finalize.
static void qvViewWidgetDispose(GObject* object) {
    auto* widget = GTK_WIDGET(object);
    while (GtkWidget* child = gtk_widget_get_first_child(widget)) gtk_widget_unparent(child);
    G_OBJECT_CLASS(qv_view_widget_parent_class)->dispose(object);
}

static void qvViewWidgetFinalize(GObject* object) {
    delete QV_VIEW_WIDGET(object)->state;
    G_OBJECT_CLASS(qv_view_widget_parent_class)->finalize(object);
}

// The colour goes in first, so that the children drawn by the parent class's snapshot lie on top.
static void qvViewWidgetSnapshot(GtkWidget* widget, GtkSnapshot* snapshot) {
    if (const auto& color = QV_VIEW_WIDGET(widget)->state->background) {
        const GdkRGBA rgba{static_cast<float>(color->red), static_cast<float>(color->green),
                           static_cast<float>(color->blue), static_cast<float>(color->alpha)};
        const graphene_rect_t bounds = GRAPHENE_RECT_INIT(0, 0, static_cast<float>(gtk_widget_get_width(widget)),
                                                          static_cast<float>(gtk_widget_get_height(widget)));
        gtk_snapshot_append_color(snapshot, &rgba, &bounds);
    }
    GTK_WIDGET_CLASS(qv_view_widget_parent_class)->snapshot(widget, snapshot);
}

static void qv_view_widget_class_init(QvViewWidgetClass* klass) {
    G_OBJECT_CLASS(klass)->dispose = qvViewWidgetDispose;
    G_OBJECT_CLASS(klass)->finalize = qvViewWidgetFinalize;
    GTK_WIDGET_CLASS(klass)->snapshot = qvViewWidgetSnapshot;
    // GTK makes a layout manager of this type for each new view widget.
    gtk_widget_class_set_layout_manager_type(GTK_WIDGET_CLASS(klass), qv_frame_layout_get_type());
}

static void qv_view_widget_init(QvViewWidget* widget) { widget->state = new QvViewWidgetState; }

namespace qv::ui::gtk {

GtkWidget* newViewWidget() { return GTK_WIDGET(g_object_new(qv_view_widget_get_type(), nullptr)); }

bool isViewWidget(GtkWidget* widget) { return QV_IS_VIEW_WIDGET(widget); }

// An unchanged size returns early, so repeated calls cause no new layout;
// setViewWidgetMinimumSize() does the same.
void setViewWidgetNaturalSize(GtkWidget* viewWidget, Size size) {
    auto* state = QV_VIEW_WIDGET(viewWidget)->state;
    if (state->natural == size) return;
    state->natural = size;
    gtk_widget_queue_resize(viewWidget);
}

void setViewWidgetMinimumSize(GtkWidget* viewWidget, Size size) {
    auto* state = QV_VIEW_WIDGET(viewWidget)->state;
    if (state->minimum == size) return;
    state->minimum = size;
    gtk_widget_queue_resize(viewWidget);
}

// A colour affects no sizes, so a redraw is enough.
void setViewWidgetBackground(GtkWidget* viewWidget, std::optional<Color> color) {
    auto* state = QV_VIEW_WIDGET(viewWidget)->state;
    if (state->background == color) return;
    state->background = color;
    gtk_widget_queue_draw(viewWidget);
}

// Replaces any earlier callback, and an empty function turns it off. Whatever the callback refers
// to must outlive the widget or be cleared here first.
void setViewWidgetAllocated(GtkWidget* viewWidget, std::function<void(Size)> allocated) {
    QV_VIEW_WIDGET(viewWidget)->state->allocated = std::move(allocated);
}

void setChildFrame(GtkWidget* child, Rect frame) {
    if (const auto* current = static_cast<const Rect*>(g_object_get_qdata(G_OBJECT(child), childFrameQuark()));
        current != nullptr && *current == frame)
        return;
    // Storing the new frame deletes the old one, so current must not be used after this.
    g_object_set_qdata_full(G_OBJECT(child), childFrameQuark(), new Rect(frame),
                            [](gpointer data) { delete static_cast<Rect*>(data); });
    // A child without a parent keeps its frame for a later placement. The parent's own size does
    // not depend on it, so only allocation is queued.
    if (GtkWidget* parent = gtk_widget_get_parent(child)) gtk_widget_queue_allocate(parent);
}

}  // namespace qv::ui::gtk
