#pragma once

// A font as a value: family, size in points and weight. The toolkit's fonts are fontconfig
// families ("Sans" unless told otherwise), sized absolutely, so a 13-point font is 13 units of
// window coordinates tall in both backends.

#include <string>

#include "qv/ui/Export.h"

namespace qv::ui {

enum class FontWeight { Regular = 400, Bold = 700 };

class QV_UI_EXPORT Font {
public:
    Font(std::string family, double pointSize, FontWeight weight = FontWeight::Regular);

    // The fonts of controls (13 points is the usual size), their bold form, and labels (11).
    static Font systemFont(double pointSize);
    static Font boldSystemFont(double pointSize);
    static Font labelFont(double pointSize);
    // The family every standard font uses.
    static const std::string& systemFamily();

    const std::string& family() const { return myFamily; }
    double pointSize() const { return myPointSize; }
    FontWeight weight() const { return myWeight; }

    friend bool operator==(const Font&, const Font&) = default;

private:
    std::string myFamily;
    double myPointSize;
    FontWeight myWeight;
};

}  // namespace qv::ui
