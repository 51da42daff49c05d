/*
 * Reads a bundle's Info.plist and works out which shared object to load and which factory
 * functions to look up in it. The data comes from the bundle itself, so every lookup tolerates a
 * missing key or a value of the wrong kind by passing null along, and names are checked before
 * they become a path or a symbol. GeneratorBundle::open runs the steps in order and gives either a
 * bundle with at least one factory or an error with the reason.
 */
#include "GeneratorBundle.h"

#include <optional>

#include "qv/core/FileIO.h"
#include "qv/core/PropertyList.h"
#include "qv/previewservice/GeneratorInterface.h"

namespace qv::previewservice {
namespace {

// The shared object sits in the bundle's folder for this platform.
constexpr const char* kExecutableFolder = "Linux";

core::Error bundleError(std::string reason) { return core::Error(PreviewHostErrorDomain, -1, std::move(reason)); }

// Accepts a null dictionary so that lookups can be chained without a check at each level. The
// result points into the dictionary and is good only while that lives.
const core::Value* item(const core::Dictionary* dictionary, std::string_view key) {
    if (dictionary == nullptr) return nullptr;
    const auto found = dictionary->find(key);
    return found == dictionary->end() ? nullptr : &found->second;
}

const core::Dictionary* dictionaryItem(const core::Dictionary* dictionary, std::string_view key) {
    const core::Value* value = item(dictionary, key);
    return value ? value->dictionary() : nullptr;
}

const core::Array* arrayItem(const core::Dictionary* dictionary, std::string_view key) {
    const core::Value* value = item(dictionary, key);
    return value ? value->array() : nullptr;
}

// Copies the text, unlike the pointer helpers above, so the result doesn't depend on the property
// list staying alive.
std::optional<std::string> stringItem(const core::Dictionary* dictionary, std::string_view key) {
    const core::Value* value = item(dictionary, key);
    const std::string* text = value ? value->string() : nullptr;
    return text ? std::optional<std::string>(*text) : std::nullopt;
}

// The executable name comes from the bundle's own data; it must name a file inside the
// bundle's executable folder, not a path elsewhere.
bool isPlainFileName(const std::string& name) {
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos;
}

// The ranges are spelled out in ASCII so that the locale has no say. "_make2" passes; "2make",
// "make-it" and an empty name don't.
bool isCIdentifier(const std::string& name) {
    if (name.empty() || (name[0] >= '0' && name[0] <= '9')) return false;
    for (const char c : name) {
        const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
        if (!letter && c != '_' && !(c >= '0' && c <= '9')) return false;
    }
    return true;
}

void addContentTypes(const core::Array* documentTypes, std::vector<std::string>& contentTypes) {
    if (documentTypes == nullptr) return;
    for (const core::Value& documentType : *documentTypes) {
        // An entry that isn't a dictionary gives a null here, which arrayItem turns into a null
        // array, so the entry is skipped rather than failing the bundle.
        const core::Array* types = arrayItem(documentType.dictionary(), "LSItemContentTypes");
        if (types == nullptr) continue;
        for (const core::Value& type : *types) {
            // Order and duplicates are kept; the order counts, because the host offers the first
            // type to the generator.
            if (const std::string* text = type.string()) contentTypes.push_back(*text);
        }
    }
}

}  // namespace

core::Result<GeneratorBundle> GeneratorBundle::open(const std::filesystem::path& bundlePath) {
    const auto infoPath = bundlePath / "Contents" / "Info.plist";
    const auto infoBytes = core::readFile(infoPath.string());
    if (!infoBytes) {
        return core::failure(bundleError("cannot read " + infoPath.string()));
    }
    const auto info = core::readPropertyListData(*infoBytes);
    // The pointers taken from root below reach into info, which therefore has to stay in scope
    // until the end of the function.
    const core::Dictionary* root = info ? info->dictionary() : nullptr;
    if (root == nullptr) return core::failure(bundleError(infoPath.string() + " is not a property list dictionary"));

    const auto executable = stringItem(root, "CFBundleExecutable");
    // The name is joined to a path further down, where "../x" would lead out of the executable
    // folder and an absolute name would replace the whole path.
    if (!executable || !isPlainFileName(*executable)) {
        return core::failure(bundleError(infoPath.string() + " names no usable CFBundleExecutable"));
    }
    GeneratorBundle bundle;
    bundle.bundlePath = bundlePath;
    bundle.executablePath = bundlePath / "Contents" / kExecutableFolder / *executable;

    const core::UUID generatorType = uuidWithBytes(kQLGeneratorTypeID);
    // The type table maps a type identifier to a list of factory identifiers; the factory table
    // maps each of those to a function name. A missing factory table isn't an error yet: its
    // lookups find nothing and the empty list is caught at the end.
    const core::Array* factoriesForType = arrayItem(dictionaryItem(root, "CFPlugInTypes"), generatorType.string());
    const core::Dictionary* factories = dictionaryItem(root, "CFPlugInFactories");
    if (factoriesForType == nullptr) {
        return core::failure(bundleError(infoPath.string() + " registers no factory for the preview generator type"));
    }
    for (const core::Value& factory : *factoriesForType) {
        const std::string* factoryText = factory.string();
        const auto factoryID = factoryText ? core::UUID::fromString(*factoryText) : std::nullopt;
        // A malformed identifier drops just this entry; a later one may still be usable.
        if (!factoryID) continue;
        // Factory tables may spell the identifier in either case.
        auto function = stringItem(factories, *factoryText);
        // The spelling from the type table was tried first; this is the UUID's own spelling, for a
        // factory table that writes the same identifier differently.
        if (!function) function = stringItem(factories, factoryID->string());
        if (function && isCIdentifier(*function)) {
            bundle.generatorFactories.push_back({*factoryID, *function});
        }
    }
    // Finding no content types is no error, since a caller can offer a general type instead,
    // whereas a bundle without factories can't be used.
    addContentTypes(arrayItem(root, "CFBundleDocumentTypes"), bundle.contentTypes);
    if (bundle.generatorFactories.empty()) {
        return core::failure(
            bundleError(infoPath.string() + " names no factory function for the preview generator type"));
    }
    return bundle;
}

}  // namespace qv::previewservice
