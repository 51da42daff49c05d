#pragma once

#include <dlfcn.h>

#include <gtest/gtest.h>

#include <string>

#include "GeneratorEntryPoints.h"

namespace qv::preview::testing {

// The built bundle's shared object, loaded as the service loads it, with its entry points.
struct LoadedPlugIn {
    LoadedPlugIn() {
        // Kept mapped after dlclose, as the service keeps generators (see GeneratorHost).
        handle = dlopen(QV_PLUGIN_OBJECT, RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
        if (handle == nullptr) ADD_FAILURE() << dlerror();
        factory = symbol<decltype(&QuickLookGeneratorPluginFactory)>("QuickLookGeneratorPluginFactory");
        alloc = symbol<decltype(&AllocQuickLookGeneratorPluginType)>("AllocQuickLookGeneratorPluginType");
        dealloc = symbol<decltype(&DeallocQuickLookGeneratorPluginType)>("DeallocQuickLookGeneratorPluginType");
    }
    ~LoadedPlugIn() {
        if (handle != nullptr) dlclose(handle);
    }

    template <typename Function>
    Function symbol(const char* name) const {
        return handle ? reinterpret_cast<Function>(dlsym(handle, name)) : nullptr;
    }

    // A fresh instance from the factory, for the generator type.
    void* makeInstance() const {
        const auto type = previewservice::uuidWithBytes(previewservice::kQLGeneratorTypeID);
        return factory ? factory(nullptr, &type) : nullptr;
    }

    static previewservice::QLGeneratorInterfaceStruct& table(void* instance) {
        return *static_cast<previewservice::QLGeneratorInstance*>(instance)->conduitInterface;
    }

    void* handle = nullptr;
    decltype(&QuickLookGeneratorPluginFactory) factory = nullptr;
    decltype(&AllocQuickLookGeneratorPluginType) alloc = nullptr;
    decltype(&DeallocQuickLookGeneratorPluginType) dealloc = nullptr;
};

}  // namespace qv::preview::testing
