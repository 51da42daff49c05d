/*
 * Collects named CSS colours and puts them in place of "<name>" marks in style sheets. Property
 * lists are merged into a table per appearance; reset() then copies the tables that fit the
 * current appearance into colors(), which the formatting methods read. Call reset() before
 * formatting, or the marks stay as they are.
 */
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

QVWebViewColors& QVWebViewAppearanceManager::colors() {
    if (!myColors) myColors.emplace();
    return *myColors;
}

std::vector<std::string>& QVWebViewAppearanceManager::colorDictionaries() {
    // The optional tells a list not yet made from an empty one, so the kit's own file is added
    // once and comes first, where files added later can override it.
    if (!myColorDictionaries) {
        myColorDictionaries.emplace();
        if (auto own = kitResourcePath("QVWebViewColorsMac", "plist")) myColorDictionaries->push_back(std::move(*own));
    }
    return *myColorDictionaries;
}

void QVWebViewAppearanceManager::loadColorDictionary(const std::optional<std::string>& path) {
    // Add paths before the first reset(), which reads the files only while the appearance table is
    // empty.
    if (path) colorDictionaries().push_back(*path);
}

void QVWebViewAppearanceManager::loadDictionaryColors() {
    for (const auto& path : colorDictionaries()) {
        const auto dictionary = readPropertyList(path, Kind::Dictionary);
        // A file that cannot be read as a dictionary is skipped and the others still load.
        if (!dictionary) continue;
        // Each file maps an appearance name to a dictionary of colour names and CSS texts.
        for (const auto& [appearance, colorMap] : *dictionary->dictionary()) {
            const auto* entries = colorMap.dictionary();
            if (!entries) continue;
            // Files share one table per appearance: a later file replaces colours of the same name
            // and leaves the rest.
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
    // An appearance without a table adds nothing, which is normal for names no file mentions.
    if (found == appearanceColors().end()) return;
    for (const auto& [name, cssColor] : found->second) colors().insert_or_assign(name, QVWebViewColor(cssColor));
}

void QVWebViewAppearanceManager::reset() {
    if (appearanceColors().empty()) loadDictionaryColors();
    const std::string current = appearance();
    // From general to specific, each step overriding the one before: the dynamic colours, then the
    // table for "Dark", say, then the one for "DarkActive". Changing the order would let general
    // colours hide specific ones.
    for (auto& [name, color] : QVWebViewColor::dynamicColors(isDark(current))) colors().insert_or_assign(name, color);
    loadColors(current);
    loadColors(appearanceName());
}

std::optional<qv::core::Data> QVWebViewAppearanceManager::formatCSSData(qv::core::ByteView data) {
    const std::string_view text(reinterpret_cast<const char*>(data.data()), data.size());
    // Data that is not valid UTF-8 gives none, as opposed to an unchanged copy.
    if (!qv::core::isValidUTF8(text)) return std::nullopt;
    // One pass over the source, each "<name>" looked up: the same result as replacing colour
    // after colour (the CSS colour texts hold no placeholders), without a pass per colour.
    const auto& known = colors();
    std::string result;
    result.reserve(data.size() + data.size() / 4);
    // The start of the source not yet copied. It moves only when a mark is replaced, so everything
    // else is carried over unchanged.
    std::size_t from = 0;
    for (std::size_t open = text.find('<'); open != std::string_view::npos; open = text.find('<', open + 1)) {
        const std::size_t close = text.find_first_of("<>", open + 1);
        if (close == std::string_view::npos) break;
        // Another "<" came before any ">", so this one opens no mark. In "a < b <ink>" the search
        // goes on from the second bracket and still finds "ink".
        if (text[close] == '<') continue;
        const auto color = known.find(text.substr(open + 1, close - open - 1));
        // An unknown name stays in the text, brackets included.
        if (color == known.end()) continue;
        result.append(text, from, open - from).append(color->second.cssColor());
        from = close + 1;
        // The search resumes after the closing bracket, and inserted colour text is never scanned.
        open = close;
    }
    result.append(text, from);
    const auto* first = reinterpret_cast<const std::uint8_t*>(result.data());
    return qv::core::Data(first, first + result.size());
}

void QVWebViewAppearanceManager::replaceCSSColor(const std::string& colorName, std::string& text) {
    const auto found = colors().find(colorName);
    // A name without a colour leaves the text untouched.
    if (found != colors().end()) replaceCSSColor(colorName, found->second.cssColor(), text);
}

void QVWebViewAppearanceManager::replaceCSSColor(const std::string& colorName, const std::string& cssColor,
                                                 std::string& text) {
    // Replaces the marks of one colour in place and goes through the whole text each time;
    // formatCSSData handles all known colours in one pass.
    text = replaceOccurrences(text, qv::core::format("<%@>", colorName), cssColor);
}

}  // namespace qv::kit
