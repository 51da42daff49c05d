#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "qv/core/Error.h"
#include "qv/core/UUID.h"

namespace qv::previewservice {

// Domain of the host's own errors (a bundle it cannot use, a generator it cannot reach); their
// reason is a sentence for the user.
inline constexpr const char* PreviewHostErrorDomain = "org.qv.preview-host";

// What a generator bundle's Contents/Info.plist registers: its shared object and the factories
// it offers for the generator type.
struct GeneratorBundle {
    std::filesystem::path bundlePath;
    std::filesystem::path executablePath;
    struct Factory {
        core::UUID factoryID;
        std::string functionName;
    };
    // The factories the type table lists for the generator type, in table order, each with the
    // function the factory table names for it.
    std::vector<Factory> generatorFactories;
    // The document content types the bundle registers for (CFBundleDocumentTypes).
    std::vector<std::string> contentTypes;

    // An error saying why when the bundle cannot serve as a generator.
    static core::Result<GeneratorBundle> open(const std::filesystem::path& bundlePath);
};

}  // namespace qv::previewservice
