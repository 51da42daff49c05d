/*
 * Turns a GDK key press into a key equivalent's text and modifiers, or nothing when the key stands
 * for no printable character.
 */
#include "gtk/KeyEvents.h"

#include "qv/ui/Button.h"

namespace qv::ui::gtk {

std::optional<KeyEquivalent> keyEquivalentForKey(guint keyval, GdkModifierType state) {
    unsigned modifiers = 0;
    if (state & GDK_SHIFT_MASK) modifiers |= KeyModifier::Shift;
    if (state & GDK_CONTROL_MASK) modifiers |= KeyModifier::Control;
    if (state & GDK_ALT_MASK) modifiers |= KeyModifier::Option;
    // Control stays Control: Ctrl+S does not become a Command equivalent, while Super+S and Meta+S
    // do.
    if (state & (GDK_SUPER_MASK | GDK_META_MASK)) modifiers |= KeyModifier::Command;

    switch (keyval) {
        case GDK_KEY_Return:
        case GDK_KEY_KP_Enter:
        case GDK_KEY_ISO_Enter:
            return KeyEquivalent{"\r", modifiers};
        case GDK_KEY_Escape:
            return KeyEquivalent{"\x1b", modifiers};
        default:
            break;
    }
    // Caps Lock alone does not make a letter another key equivalent; Shift does.
    if ((state & GDK_LOCK_MASK) && !(state & GDK_SHIFT_MASK)) keyval = gdk_keyval_to_lower(keyval);
    const gunichar character = gdk_keyval_to_unicode(keyval);
    // Keys without a character, such as F1 or the arrows, give 0 here.
    if (character == 0 || g_unichar_iscntrl(character)) return std::nullopt;
    // g_unichar_to_utf8 writes at most six bytes and no terminator; the zeroed array supplies it.
    char text[8] = {};
    g_unichar_to_utf8(character, text);
    return KeyEquivalent{text, modifiers};
}

}  // namespace qv::ui::gtk
