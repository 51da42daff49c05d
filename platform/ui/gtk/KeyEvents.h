#pragma once

// GDK key presses as the toolkit's key equivalents: Return and Enter as "\r", Escape as "\x1b",
// a printing key as its character, with the modifier bits of the platform's key equivalents.

#include <gdk/gdk.h>

#include <optional>
#include <string>

namespace qv::ui::gtk {

struct KeyEquivalent {
    std::string key;
    unsigned modifiers = 0;
    friend bool operator==(const KeyEquivalent&, const KeyEquivalent&) = default;
};

// None for keys that cannot be key equivalents (modifiers alone, arrows, function keys...).
std::optional<KeyEquivalent> keyEquivalentForKey(guint keyval, GdkModifierType state);

}  // namespace qv::ui::gtk
