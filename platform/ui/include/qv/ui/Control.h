#pragma once

// A control: a view with an enabled state, a font and an action. The action is a closure that
// carries its target; it runs when the control is used (clicked, committed) and is enabled.
// The enabled state can follow an observable boolean instead of being set.

#include <functional>

#include "qv/ui/Font.h"
#include "qv/ui/View.h"

namespace qv::ui {

// When a button sends its action: on release (the default) or as soon as it is pressed.
enum class ActionTrigger { MouseUp, MouseDown };

class QV_UI_EXPORT Control : public View {
public:
    using Action = std::function<void(Control& sender)>;
    ~Control() override;

    bool isEnabled() const { return myEnabled; }
    // Setting the state ends a binding made by bindEnabled().
    void setEnabled(bool enabled);
    // The state follows an observable boolean: read() gives its value now, subscribe(changed)
    // registers changed to be called after every change and returns what ends the
    // registration. The control reads at once and after every call of changed, and ends the
    // registration when it is unbound or goes away.
    void bindEnabled(std::function<bool()> read, std::function<Unsubscribe(std::function<void()> changed)> subscribe);
    void unbindEnabled();
    bool isEnabledBound() const { return static_cast<bool>(myEnabledUnsubscribe); }

    const Font& font() const { return myFont; }
    void setFont(const Font& font);

    const Action& action() const { return myAction; }
    void setAction(Action action);
    ActionTrigger actionTrigger() const { return myTrigger; }
    void sendActionOn(ActionTrigger trigger);

    // Runs the action when the control is enabled and not hidden; false when it did not run.
    bool sendAction();
    // What a click does: for a control that is enabled and visible, sendAction(). Backends
    // call it when the user clicks (or presses, for ActionTrigger::MouseDown).
    virtual bool performClick();

protected:
    explicit Control(Rect frame);

private:
    void setEnabledState(bool enabled);

    bool myEnabled = true;
    Font myFont;
    Action myAction;
    ActionTrigger myTrigger = ActionTrigger::MouseUp;
    std::function<bool()> myEnabledRead;
    Unsubscribe myEnabledUnsubscribe;
};

}  // namespace qv::ui
