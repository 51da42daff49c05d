#include "qv/ui/Font.h"

namespace qv::ui {

Font::Font(std::string family, double pointSize, FontWeight weight)
    : myFamily(std::move(family)), myPointSize(pointSize), myWeight(weight) {}

const std::string& Font::systemFamily() {
    // A fontconfig alias rather than a named face: every installation resolves it, and both
    // backends resolve it the same way.
    static const std::string family = "Sans";
    return family;
}

Font Font::systemFont(double pointSize) { return Font(systemFamily(), pointSize); }
Font Font::boldSystemFont(double pointSize) { return Font(systemFamily(), pointSize, FontWeight::Bold); }
Font Font::labelFont(double pointSize) { return Font(systemFamily(), pointSize); }

}  // namespace qv::ui
