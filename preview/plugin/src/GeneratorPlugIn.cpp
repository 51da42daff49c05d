// The plug-in's factory, its instances with their interface tables, and reference counting.
#include <memory>

#include "GeneratorEntryPoints.h"
#include "qv/previewservice/PlugInRegistry.h"

using qv::core::UUID;
using qv::previewservice::CFUUIDCreateFromString;
using qv::previewservice::CFUUIDGetConstantUUIDWithBytes;
using qv::previewservice::QLGeneratorInterfaceStruct;
using qv::previewservice::uuidWithBytes;

// One heap-allocated generator instance, which owns its interface table and its copy of the
// factory ID. It lives until its last reference is released.
struct QuickLookGeneratorPluginType {
    // First, so the instance can be used as the interface the service calls through.
    QLGeneratorInterfaceStruct* conduitInterface;
    // Null when the instance was made without a factory ID; then it is neither registered nor
    // unregistered.
    std::shared_ptr<const UUID> factoryID;
    ULONG refCount;
};

namespace {

// The template every instance copies: the reference-counting slots are always there, the
// generator slots are filled when the generator interface is asked for.
const QLGeneratorInterfaceStruct myInterfaceFtbl = {
    nullptr,
    QuickLookGeneratorQueryInterface,
    QuickLookGeneratorPluginAddRef,
    QuickLookGeneratorPluginRelease,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
};

QuickLookGeneratorPluginType* instanceOf(void* thisInstance) {
    return static_cast<QuickLookGeneratorPluginType*>(thisInstance);
}

}  // namespace

extern "C" {

// Any type but the generator type, or none at all, gets null before anything is allocated.
void* QuickLookGeneratorPluginFactory(CFAllocatorRef, CFUUIDRef typeID) {
    if (typeID == nullptr || *typeID != uuidWithBytes(qv::previewservice::kQLGeneratorTypeID)) return nullptr;
    const auto factoryID = CFUUIDCreateFromString(QV_PREVIEW_FACTORY_ID);
    // The allocation copies the UUID, so the local factoryID may go when this call returns.
    return AllocQuickLookGeneratorPluginType(factoryID.get());
}

QuickLookGeneratorPluginType* AllocQuickLookGeneratorPluginType(CFUUIDRef inFactoryID) {
    // Each instance gets its own table because QuickLookGeneratorQueryInterface writes into it,
    // while the template is const.
    auto* instance = new QuickLookGeneratorPluginType{new QLGeneratorInterfaceStruct(myInterfaceFtbl), nullptr, 0};
    if (inFactoryID != nullptr) {
        instance->factoryID = std::make_shared<const UUID>(*inFactoryID);
        qv::previewservice::CFPlugInAddInstanceForFactory(instance->factoryID.get());
    }
    // This first reference belongs to the caller, who gives it back through
    // QuickLookGeneratorPluginRelease.
    instance->refCount = 1;
    return instance;
}

void DeallocQuickLookGeneratorPluginType(QuickLookGeneratorPluginType* thisInstance) {
    if (thisInstance == nullptr) return;
    delete thisInstance->conduitInterface;
    // Unregistering needs the UUID, which may go with the instance, so it comes before the delete.
    if (thisInstance->factoryID) qv::previewservice::CFPlugInRemoveInstanceForFactory(thisInstance->factoryID.get());
    delete thisInstance;
}

HRESULT QuickLookGeneratorQueryInterface(void* thisInstance, REFIID iid, LPVOID* ppv) {
    const auto interfaceID = CFUUIDGetConstantUUIDWithBytes(iid);
    const auto generatorCallbacks = uuidWithBytes(qv::previewservice::kQLGeneratorCallbacksInterfaceID);
    // A refusal leaves the table and the reference count as they were.
    if (*interfaceID != generatorCallbacks) {
        *ppv = nullptr;
        return qv::previewservice::E_NOINTERFACE;
    }
    QLGeneratorInterfaceStruct* table = instanceOf(thisInstance)->conduitInterface;
    table->GenerateThumbnailForURL = GenerateThumbnailForURL;
    table->CancelThumbnailGeneration = CancelThumbnailGeneration;
    table->GeneratePreviewForURL = GeneratePreviewForURL;
    table->CancelPreviewGeneration = CancelPreviewGeneration;
    // The pointer handed out carries its own reference. After the factory and one successful query
    // the count is 2, so it takes two releases to free the instance.
    table->AddRef(thisInstance);
    *ppv = thisInstance;
    return qv::previewservice::S_OK;
}

ULONG QuickLookGeneratorPluginAddRef(void* thisInstance) { return ++instanceOf(thisInstance)->refCount; }

ULONG QuickLookGeneratorPluginRelease(void* thisInstance) {
    auto* instance = instanceOf(thisInstance);
    // The last reference is caught before decrementing; the instance is gone afterwards, so 0 is
    // returned as a constant rather than read from it.
    if (instance->refCount == 1) {
        DeallocQuickLookGeneratorPluginType(instance);
        return 0;
    }
    return --instance->refCount;
}

}  // extern "C"
