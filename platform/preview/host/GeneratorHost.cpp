#include "GeneratorHost.h"

#include <dlfcn.h>

#include <utility>

namespace qv::previewservice {
namespace {

core::Error hostError(std::string reason) { return core::Error(PreviewHostErrorDomain, -1, std::move(reason)); }

}  // namespace

core::Result<GeneratorHost> GeneratorHost::load(const GeneratorBundle& bundle) {
    // Symbols resolved at once, so a generator that misses one of the service's fails here
    // with the loader's message rather than in the middle of a preview. Generators stay mapped
    // once loaded, as in the service: their libraries keep process-wide hooks (the XML entity
    // loader, the XSLT extension modules) that must not point into unmapped code.
    void* handle = dlopen(bundle.executablePath.c_str(), RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
    if (handle == nullptr) {
        const char* reason = dlerror();
        return core::failure(
            hostError("cannot load " + bundle.executablePath.string() + ": " + (reason ? reason : "unknown error")));
    }
    for (const auto& factory : bundle.generatorFactories) {
        if (void* symbol = dlsym(handle, factory.functionName.c_str())) {
            return GeneratorHost(handle, reinterpret_cast<CFPlugInFactoryFunction>(symbol));
        }
    }
    dlclose(handle);
    return core::failure(
        hostError(bundle.executablePath.string() + " exports none of the factory functions its Info.plist names"));
}

GeneratorHost::GeneratorHost(GeneratorHost&& other) noexcept
    : myHandle(std::exchange(other.myHandle, nullptr)), myFactory(other.myFactory) {}

GeneratorHost::~GeneratorHost() {
    if (myHandle != nullptr) dlclose(myHandle);
}

core::Result<QLPreviewRequest> GeneratorHost::generatePreview(const foundation::URL& url,
                                                              CFStringRef contentType) const {
    const core::UUID generatorType = uuidWithBytes(kQLGeneratorTypeID);
    void* instance = myFactory(nullptr, &generatorType);
    if (instance == nullptr) return core::failure(hostError("the factory made no generator instance"));
    auto* unknown = static_cast<QLGeneratorInstance*>(instance);

    LPVOID interface = nullptr;
    const HRESULT status =
        unknown->conduitInterface->QueryInterface(instance, kQLGeneratorCallbacksInterfaceID, &interface);
    unknown->conduitInterface->Release(instance);
    if (status != S_OK || interface == nullptr) {
        return core::failure(hostError("the generator instance offers no generator interface"));
    }

    auto* generator = static_cast<QLGeneratorInstance*>(interface);
    QLPreviewRequest request;
    generator->conduitInterface->GeneratePreviewForURL(interface, &request, &url, contentType, nullptr);
    generator->conduitInterface->Release(interface);
    return request;
}

}  // namespace qv::previewservice
