#pragma once

// The contract between the preview service and a generator plug-in: the factory function
// named in the bundle's Info.plist, the instance layout, and the generator callbacks table.

#include <cstdint>

#include "qv/foundation/URL.h"
#include "qv/previewservice/PreviewRequest.h"
#include "qv/previewservice/UUID.h"

namespace qv::previewservice {

using HRESULT = std::int32_t;
using ULONG = std::uint32_t;
using OSStatus = std::int32_t;
using LPVOID = void*;
using REFIID = CFUUIDBytes;
using CFAllocatorRef = const void*;
// The document a generator is asked about. Generators read it with filePath(), which gives none
// for anything but a local file URL whose path decodes cleanly.
using CFURLRef = const foundation::URL*;

inline constexpr HRESULT S_OK = 0;
inline constexpr HRESULT E_NOINTERFACE = static_cast<HRESULT>(0x80000004);

struct CGSize {
    double width;
    double height;
};

// The type every preview generator's factory answers to.
inline constexpr CFUUIDBytes kQLGeneratorTypeID{
    {0x5E, 0x2D, 0x96, 0x80, 0x50, 0x22, 0x40, 0xFA, 0xB8, 0x06, 0x43, 0x34, 0x96, 0x22, 0xE5, 0xB9}};
// The one interface a generator instance offers: the generator callbacks table.
inline constexpr CFUUIDBytes kQLGeneratorCallbacksInterfaceID{
    {0x86, 0x5A, 0xF5, 0xE0, 0x6D, 0x30, 0x43, 0x45, 0x95, 0x1B, 0xD3, 0x71, 0x05, 0x75, 0x4F, 0x2D}};

// The generator callbacks table: the three reference-counting slots of every plug-in
// interface (after a reserved one), then the four generator slots.
struct QLGeneratorInterfaceStruct {
    void* _reserved;
    HRESULT (*QueryInterface)(void* thisInstance, REFIID iid, LPVOID* ppv);
    ULONG (*AddRef)(void* thisInstance);
    ULONG (*Release)(void* thisInstance);
    OSStatus (*GenerateThumbnailForURL)(void* thisInterface, QLThumbnailRequestRef thumbnail, CFURLRef url,
                                        CFStringRef contentTypeUTI, CFDictionaryRef options, CGSize maxSize);
    void (*CancelThumbnailGeneration)(void* thisInterface, QLThumbnailRequestRef thumbnail);
    OSStatus (*GeneratePreviewForURL)(void* thisInterface, QLPreviewRequestRef preview, CFURLRef url,
                                      CFStringRef contentTypeUTI, CFDictionaryRef options);
    void (*CancelPreviewGeneration)(void* thisInterface, QLPreviewRequestRef preview);
};

static_assert(sizeof(QLGeneratorInterfaceStruct) == 8 * sizeof(void*), "eight pointer-sized slots");

// An instance handed out by a factory or a query starts with a pointer to its table.
struct QLGeneratorInstance {
    QLGeneratorInterfaceStruct* conduitInterface;
};

// The factory function a bundle names in its factory table.
using CFPlugInFactoryFunction = void* (*)(CFAllocatorRef allocator, CFUUIDRef typeID);

}  // namespace qv::previewservice
