#include "gtk/ButtonFace.h"
#include "gtk/ControlPeers.h"
#include "gtk/GtkViewPeer.h"

namespace qv::ui::gtk {
namespace {

// A GtkButton. A click runs the model's performClick() on release, or already on the press for
// a button that sends its action on mouse down (then the release does nothing more).
class ButtonPeer final : public GtkViewPeer {
public:
    explicit ButtonPeer(Button& button) : GtkViewPeer(button, gtk_button_new()), myButton(button) {
        gtk_widget_add_css_class(widget(), "qv-control");
        g_signal_connect(widget(), "clicked",
                         G_CALLBACK(+[](GtkButton*, gpointer self) { static_cast<ButtonPeer*>(self)->clicked(); }),
                         this);
        GtkGesture* press = gtk_gesture_click_new();
        myPress = GTK_EVENT_CONTROLLER(press);
        gtk_event_controller_set_propagation_phase(GTK_EVENT_CONTROLLER(press), GTK_PHASE_CAPTURE);
        g_signal_connect(press, "pressed", G_CALLBACK(+[](GtkGestureClick*, int, double, double, gpointer self) {
                             static_cast<ButtonPeer*>(self)->pressed();
                         }),
                         this);
        gtk_widget_add_controller(widget(), GTK_EVENT_CONTROLLER(press));
        contentChanged();
    }

    // The press gesture calls back into this peer: it goes with it.
    ~ButtonPeer() override { gtk_widget_remove_controller(widget(), myPress); }

    void contentChanged() override {
        GtkViewPeer::contentChanged();
        gtk_button_set_child(GTK_BUTTON(widget()), newButtonFaceWidget({myButton.title(), myButton.image(),
                                                                        myButton.imagePosition(), myButton.font()},
                                                                       widget()));
        setButtonLook(widget(), myButton.bezelStyle(), myButton.isBordered(),
                      myButton.keyEquivalent() == "\r" && myButton.keyEquivalentModifierMask() == 0);
        gtk_widget_set_sensitive(widget(), myButton.isEnabled());
        // The face is a picture and a label of our own, which GTK does not name the button by.
        showAccessibleName(myButton.title());
    }

private:
    void themeChanged() override {
        const auto& image = myButton.image();
        if (image && image->isTemplate()) contentChanged();
    }

    void pressed() {
        if (myButton.actionTrigger() != ActionTrigger::MouseDown) return;
        myFiredOnPress = true;
        myButton.performClick();  // may end this peer: nothing after it
    }

    void clicked() {
        if (myFiredOnPress) {
            myFiredOnPress = false;
            return;
        }
        myButton.performClick();  // may end this peer: nothing after it
    }

    Button& myButton;
    GtkEventController* myPress;  // owned by the widget
    bool myFiredOnPress = false;
};

}  // namespace

std::unique_ptr<ViewPeer> makeButtonPeer(Button& button) { return std::make_unique<ButtonPeer>(button); }

}  // namespace qv::ui::gtk
