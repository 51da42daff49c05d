#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/preview/Export.h"

namespace qv::platform {

// A file URL as the service hands it to generators ("file:///home/a/report%20one.xml.gz").
class QV_PREVIEW_SERVICE_API URL {
public:
    // An absolute path becomes a file URL with its unsafe bytes percent-encoded.
    static std::optional<URL> fileURLWithPath(std::string_view absolutePath);
    // Only "file://" URLs with an empty or "localhost" host are accepted.
    static std::optional<URL> fileURLWithString(std::string_view text);

    const std::string& absoluteString() const { return myText; }
    // The decoded file-system path.
    const std::string& path() const { return myPath; }

private:
    URL(std::string text, std::string path) : myText(std::move(text)), myPath(std::move(path)) {}
    std::string myText;
    std::string myPath;
};

using CFURLRef = const URL*;

}  // namespace qv::platform
