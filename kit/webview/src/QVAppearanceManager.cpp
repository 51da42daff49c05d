/*
 * Holds an optional appearance of its own and falls back to the application's, asked afresh on
 * each call, while none is set.
 */
#include <QVKit/QVAppearanceManager.h>

#include <qv/core/Format.h>

namespace qv::kit {
std::string QVAppearanceManager::appearance() const {
    return myAppearance ? *myAppearance : applicationAppearanceName();
}

void QVAppearanceManager::setAppearance(const std::optional<std::string>& appearance) {
    if (appearance == myAppearance) return;
    myAppearance = appearance;
}

// "Dark" gives "DarkActive" while active and "DarkInactive" otherwise.
std::string QVAppearanceManager::appearanceName() const {
    return qv::core::format("%@%@", appearance(), myActive ? "Active" : "Inactive");
}

}  // namespace qv::kit
