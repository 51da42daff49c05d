#include <QVKit/QVWebViewAppearanceManager.h>

#include <QVKit/QVStructuredData.h>

#include <qv/core/Format.h>
#include <qv/core/UTF8.h>

#include "KitResources.h"
#include "TextReplacement.h"

namespace qv::kit {

QVAppearanceColors& QVWebViewAppearanceManager::appearanceColors() {
    if (!myAppearanceColors) myAppearanceColors.emplace();
    return *myAppearanceColors;
}

std::map<std::string, QVWebViewColor>& QVWebViewAppearanceManager::colors() {
    if (!myColors) myColors.emplace();
    return *myColors;
}

std::vector<std::string>& QVWebViewAppearanceManager::colorDictionaries() {
    if (!myColorDictionaries) {
        myColorDictionaries.emplace();
        if (auto own = kitResourcePath("QVWebViewColorsMac", "plist")) myColorDictionaries->push_back(std::move(*own));
    }
    return *myColorDictionaries;
}

void QVWebViewAppearanceManager::loadColorDictionary(const std::optional<std::string>& path) {
    if (path) colorDictionaries().push_back(*path);
}

void QVWebViewAppearanceManager::loadDictionaryColors() {
    for (const auto& path : colorDictionaries()) {
        const auto dictionary = readPropertyList(path, Kind::Dictionary);
        if (!dictionary) continue;
        for (const auto& [appearance, colorMap] : *dictionary->dictionary()) {
            const auto* entries = colorMap.dictionary();
            if (!entries) continue;
            auto& merged = appearanceColors()[appearance];
            for (const auto& [name, cssColor] : *entries) {
                // A colour is CSS text; anything else in the file is not a colour.
                if (const auto* text = cssColor.string()) merged.insert_or_assign(name, *text);
            }
        }
    }
}

void QVWebViewAppearanceManager::loadColors(const std::string& appearanceName) {
    const auto found = appearanceColors().find(appearanceName);
    if (found == appearanceColors().end()) return;
    for (const auto& [name, cssColor] : found->second) colors().insert_or_assign(name, QVWebViewColor(cssColor));
}

void QVWebViewAppearanceManager::reset() {
    if (appearanceColors().empty()) loadDictionaryColors();
    const std::string current = appearance();
    for (auto& [name, color] : QVWebViewColor::dynamicColors(isDark(current))) colors().insert_or_assign(name, color);
    loadColors(current);
    loadColors(appearanceName());
}

std::optional<qv::core::Data> QVWebViewAppearanceManager::formatCSSData(qv::core::ByteView data) {
    std::string text(data.begin(), data.end());
    if (!qv::core::isValidUTF8(text)) return std::nullopt;
    for (const auto& [name, color] : colors()) replaceCSSColor(name, text);
    return qv::core::Data(text.begin(), text.end());
}

void QVWebViewAppearanceManager::replaceCSSColor(const std::string& colorName, std::string& text) {
    const auto found = colors().find(colorName);
    if (found != colors().end()) replaceCSSColor(colorName, found->second.cssColor(), text);
}

void QVWebViewAppearanceManager::replaceCSSColor(const std::string& colorName, const std::string& cssColor,
                                                 std::string& text) {
    text = replaceOccurrences(text, qv::core::format("<%@>", colorName), cssColor);
}

}  // namespace qv::kit
