#pragma once

// The colours a web view's style sheets are drawn with: colour dictionaries (property lists
// keyed by bare or full appearance names) read once, at the first reset, merged over the six
// colours derived from the accent colour; and the substitution of "<name>" placeholders in
// style-sheet sources. Colour by colour, the full-name entries win over the bare-name ones,
// which win over the derived colours; a colour once set keeps its value until set again.
// Main thread only.

#include <QVKit/QVAppearanceManager.h>
#include <QVKit/QVKitExport.h>
#include <QVKit/QVWebViewColor.h>

#include <qv/core/Bytes.h>

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace qv::kit {

using QVAppearanceColors = std::map<std::string, std::map<std::string, std::string>>;

class QVKIT_EXPORT QVWebViewAppearanceManager : public QVAppearanceManager {
public:
    static std::shared_ptr<QVWebViewAppearanceManager> init() { return std::make_shared<QVWebViewAppearanceManager>(); }

    QVAppearanceColors& appearanceColors();
    QVWebViewColors& colors();
    // Starts with the kit's own "QVWebViewColorsMac.plist" when it exists.
    std::vector<std::string>& colorDictionaries();

    // Appends a dictionary file; only files added before the first reset are read.
    void loadColorDictionary(const std::optional<std::string>& path);
    void reset();
    void loadDictionaryColors();
    void loadColors(const std::string& appearanceName);

    // The source with every placeholder of a known colour replaced; none when the source is
    // not UTF-8.
    std::optional<qv::core::Data> formatCSSData(qv::core::ByteView data);
    void replaceCSSColor(const std::string& colorName, std::string& text);
    static void replaceCSSColor(const std::string& colorName, const std::string& cssColor, std::string& text);

private:
    std::optional<QVAppearanceColors> myAppearanceColors;
    std::optional<QVWebViewColors> myColors;
    std::optional<std::vector<std::string>> myColorDictionaries;
};

}  // namespace qv::kit
