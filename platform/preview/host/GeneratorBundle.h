#pragma once

#include <filesystem>
#include <string>
#include <variant>
#include <vector>

#include "platform/preview/UUID.h"

namespace qv::platform {

// What a generator bundle's Contents/Info.plist registers: its shared object and the factories
// it offers for the generator type.
struct GeneratorBundle {
    std::filesystem::path bundlePath;
    std::filesystem::path executablePath;
    struct Factory {
        UUID factoryID;
        std::string functionName;
    };
    // The factories the type table lists for the generator type, in table order, each with the
    // function the factory table names for it.
    std::vector<Factory> generatorFactories;
    // The document content types the bundle registers for (CFBundleDocumentTypes).
    std::vector<std::string> contentTypes;

    // A readable message when the bundle cannot serve as a generator.
    static std::variant<GeneratorBundle, std::string> open(const std::filesystem::path& bundlePath);
};

}  // namespace qv::platform
