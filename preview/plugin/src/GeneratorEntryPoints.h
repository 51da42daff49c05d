#pragma once

// The plug-in's exported entry points, under the names the preview service looks for. All
// other symbols of the shared object stay hidden (exports.map).

#include "qv/previewservice/GeneratorInterface.h"

using qv::previewservice::CFAllocatorRef;
using qv::previewservice::CFDictionaryRef;
using qv::previewservice::CFStringRef;
using qv::previewservice::CFURLRef;
using qv::previewservice::CFUUIDRef;
using qv::previewservice::CGSize;
using qv::previewservice::HRESULT;
using qv::previewservice::LPVOID;
using qv::previewservice::OSStatus;
using qv::previewservice::QLPreviewRequestRef;
using qv::previewservice::QLThumbnailRequestRef;
using qv::previewservice::REFIID;
using qv::previewservice::ULONG;

// One generator instance: what the service holds through the first field.
struct QuickLookGeneratorPluginType;

// Visible despite the hidden default, so the version script can export them.
#define QV_PLUGIN_ENTRY __attribute__((visibility("default")))

extern "C" {

QV_PLUGIN_ENTRY void* QuickLookGeneratorPluginFactory(CFAllocatorRef allocator, CFUUIDRef typeID);
QV_PLUGIN_ENTRY QuickLookGeneratorPluginType* AllocQuickLookGeneratorPluginType(CFUUIDRef inFactoryID);
QV_PLUGIN_ENTRY void DeallocQuickLookGeneratorPluginType(QuickLookGeneratorPluginType* thisInstance);
QV_PLUGIN_ENTRY HRESULT QuickLookGeneratorQueryInterface(void* thisInstance, REFIID iid, LPVOID* ppv);
QV_PLUGIN_ENTRY ULONG QuickLookGeneratorPluginAddRef(void* thisInstance);
QV_PLUGIN_ENTRY ULONG QuickLookGeneratorPluginRelease(void* thisInstance);

QV_PLUGIN_ENTRY OSStatus GeneratePreviewForURL(void* thisInterface, QLPreviewRequestRef preview, CFURLRef url,
                                               CFStringRef contentTypeUTI, CFDictionaryRef options);
QV_PLUGIN_ENTRY void CancelPreviewGeneration(void* thisInterface, QLPreviewRequestRef preview);
QV_PLUGIN_ENTRY OSStatus GenerateThumbnailForURL(void* thisInterface, QLThumbnailRequestRef thumbnail, CFURLRef url,
                                                 CFStringRef contentTypeUTI, CFDictionaryRef options, CGSize maxSize);
QV_PLUGIN_ENTRY void CancelThumbnailGeneration(void* thisInterface, QLThumbnailRequestRef thumbnail);
}
