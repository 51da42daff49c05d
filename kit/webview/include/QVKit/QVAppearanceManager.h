#pragma once

// The appearance a page is drawn in: a bare name such as Aqua or DarkAqua (dark when it begins
// with "Dark"), fixed by the host or else the application's, read anew each time; and the full
// name with "Active" or "Inactive" appended, which becomes the class of the page's body.
// Main thread only.

#include <QVKit/QVKitExport.h>

#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace qv::kit {

class QVKIT_EXPORT QVAppearanceManager {
public:
    static std::shared_ptr<QVAppearanceManager> init() { return std::make_shared<QVAppearanceManager>(); }
    virtual ~QVAppearanceManager() = default;

    // The fixed appearance when one is set, else the application's.
    std::string appearance() const;
    // Stores the name, or none to follow the application again.
    void setAppearance(const std::optional<std::string>& appearance);
    const std::optional<std::string>& fixedAppearance() const { return myAppearance; }

    // A new manager is active.
    bool active() const { return myActive; }
    void setActive(bool active) { myActive = active; }

    // "%@%@" with appearance() and "Active" or "Inactive".
    std::string appearanceName() const;

    static bool isDark(std::string_view appearance) { return appearance.starts_with("Dark"); }

    // The application's appearance name: "DarkAqua" while its effective appearance is dark,
    // else "Aqua".
    static std::string applicationAppearanceName();

private:
    bool myActive = true;
    std::optional<std::string> myAppearance;
};

}  // namespace qv::kit
