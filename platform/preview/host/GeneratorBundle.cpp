#include "GeneratorBundle.h"

#include <plist/plist.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>

#include "platform/preview/GeneratorInterface.h"

namespace qv::platform {
namespace {

// The shared object sits in the bundle's folder for this platform.
constexpr const char* kExecutableFolder = "Linux";

using PlistPtr = std::unique_ptr<std::remove_pointer_t<plist_t>, decltype(&plist_free)>;

std::optional<std::string> stringValue(plist_t node) {
    if (node == nullptr || plist_get_node_type(node) != PLIST_STRING) return std::nullopt;
    uint64_t length = 0;
    const char* text = plist_get_string_ptr(node, &length);
    return text ? std::optional<std::string>(std::string(text, length)) : std::nullopt;
}

plist_t dictionaryItem(plist_t dictionary, const char* key) {
    if (dictionary == nullptr || plist_get_node_type(dictionary) != PLIST_DICT) return nullptr;
    return plist_dict_get_item(dictionary, key);
}

// The executable name comes from the bundle's own data; it must name a file inside the
// bundle's executable folder, not a path elsewhere.
bool isPlainFileName(const std::string& name) {
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos;
}

bool isCIdentifier(const std::string& name) {
    if (name.empty() || (name[0] >= '0' && name[0] <= '9')) return false;
    for (const char c : name) {
        const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
        if (!letter && c != '_' && !(c >= '0' && c <= '9')) return false;
    }
    return true;
}

std::optional<std::string> readFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void addContentTypes(plist_t documentTypes, std::vector<std::string>& contentTypes) {
    if (documentTypes == nullptr || plist_get_node_type(documentTypes) != PLIST_ARRAY) return;
    for (uint32_t i = 0; i < plist_array_get_size(documentTypes); ++i) {
        plist_t types = dictionaryItem(plist_array_get_item(documentTypes, i), "LSItemContentTypes");
        if (types == nullptr || plist_get_node_type(types) != PLIST_ARRAY) continue;
        for (uint32_t j = 0; j < plist_array_get_size(types); ++j) {
            if (auto type = stringValue(plist_array_get_item(types, j))) contentTypes.push_back(*type);
        }
    }
}

}  // namespace

std::variant<GeneratorBundle, std::string> GeneratorBundle::open(const std::filesystem::path& bundlePath) {
    const auto infoPath = bundlePath / "Contents" / "Info.plist";
    const auto infoText = readFile(infoPath);
    if (!infoText) return "cannot read " + infoPath.string();
    plist_t rootNode = nullptr;
    plist_from_memory(infoText->data(), static_cast<uint32_t>(infoText->size()), &rootNode);
    PlistPtr root(rootNode, &plist_free);
    if (!root || plist_get_node_type(root.get()) != PLIST_DICT) {
        return infoPath.string() + " is not a property list dictionary";
    }

    const auto executable = stringValue(dictionaryItem(root.get(), "CFBundleExecutable"));
    if (!executable || !isPlainFileName(*executable)) {
        return infoPath.string() + " names no usable CFBundleExecutable";
    }
    GeneratorBundle bundle;
    bundle.bundlePath = bundlePath;
    bundle.executablePath = bundlePath / "Contents" / kExecutableFolder / *executable;

    const auto generatorType = UUID::fromBytes(kQLGeneratorTypeID);
    plist_t types = dictionaryItem(root.get(), "CFPlugInTypes");
    plist_t factoriesForType = dictionaryItem(types, generatorType.string().c_str());
    plist_t factories = dictionaryItem(root.get(), "CFPlugInFactories");
    if (factoriesForType == nullptr || plist_get_node_type(factoriesForType) != PLIST_ARRAY) {
        return infoPath.string() + " registers no factory for the preview generator type";
    }
    for (uint32_t i = 0; i < plist_array_get_size(factoriesForType); ++i) {
        const auto factoryText = stringValue(plist_array_get_item(factoriesForType, i));
        const auto factoryID = factoryText ? UUID::fromString(*factoryText) : std::nullopt;
        if (!factoryID) continue;
        // Factory tables may spell the identifier in either case.
        auto function = stringValue(dictionaryItem(factories, factoryText->c_str()));
        if (!function) function = stringValue(dictionaryItem(factories, factoryID->string().c_str()));
        if (function && isCIdentifier(*function)) {
            bundle.generatorFactories.push_back({*factoryID, *function});
        }
    }
    addContentTypes(dictionaryItem(root.get(), "CFBundleDocumentTypes"), bundle.contentTypes);
    if (bundle.generatorFactories.empty()) {
        return infoPath.string() + " names no factory function for the preview generator type";
    }
    return bundle;
}

}  // namespace qv::platform
