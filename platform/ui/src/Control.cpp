/*
 * Common state of controls: enabled, font and action. The enabled state is either set directly or
 * bound to a source that is read again whenever it reports a change; setting it directly or
 * binding anew ends the old binding. sendAction() runs the action only for an enabled, visible
 * control.
 */
#include "qv/ui/Control.h"

namespace qv::ui {

Control::Control(Rect frame) : View(frame), myFont(Font::systemFont(13)) {}

Control::~Control() { unbindEnabled(); }

void Control::setEnabled(bool enabled) {
    unbindEnabled();
    setEnabledState(enabled);
}

void Control::setEnabledState(bool enabled) {
    if (enabled == myEnabled) return;
    myEnabled = enabled;
    contentChanged();
}

void Control::bindEnabled(std::function<bool()> read,
                          std::function<Unsubscribe(std::function<void()> changed)> subscribe) {
    unbindEnabled();
    if (!read) return;
    myEnabledRead = std::move(read);
    setEnabledState(myEnabledRead());
    // Weak, so the source's registration does not keep the control alive; after unbinding, a late
    // call finds no reader and does nothing.
    std::weak_ptr<View> weakSelf = weak_from_this();
    auto changed = [weakSelf] {
        auto self = std::static_pointer_cast<Control>(weakSelf.lock());
        if (self && self->myEnabledRead) self->setEnabledState(self->myEnabledRead());
    };
    Unsubscribe unsubscribe = subscribe ? subscribe(changed) : Unsubscribe{};
    // Bound even when the source gave nothing to end the registration with.
    myEnabledUnsubscribe = unsubscribe ? std::move(unsubscribe) : Unsubscribe([] {});
}

void Control::unbindEnabled() {
    // Cleared before the call, so a nested unbindEnabled() finds nothing left and the registration
    // ends only once.
    auto unsubscribe = std::move(myEnabledUnsubscribe);
    myEnabledUnsubscribe = nullptr;
    myEnabledRead = nullptr;
    if (unsubscribe) unsubscribe();
}

void Control::setFont(const Font& font) {
    if (font == myFont) return;
    myFont = font;
    contentChanged();
}

void Control::setAction(Action action) { myAction = std::move(action); }

void Control::sendActionOn(ActionTrigger trigger) {
    if (trigger == myTrigger) return;
    myTrigger = trigger;
    contentChanged();
}

bool Control::sendAction() {
    if (!myEnabled || isHiddenOrHasHiddenAncestor() || !myAction) return false;
    // A copy: the action may replace itself, or drop the last owner of this control.
    Action action = myAction;
    auto keepAlive = weak_from_this().lock();
    action(*this);
    return true;
}

bool Control::performClick() { return sendAction(); }

}  // namespace qv::ui
