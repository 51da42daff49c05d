#include <QVKit/QVAppearanceManager.h>

#include <qv/ui/Application.h>

namespace qv::kit {

// The toolkit names its two appearances itself, so no platform prefix needs removing here.
std::string QVAppearanceManager::applicationAppearanceName() {
    return qv::ui::Application::shared().effectiveAppearance() == qv::ui::Appearance::Dark ? "DarkAqua" : "Aqua";
}

}  // namespace qv::kit
