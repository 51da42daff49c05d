#pragma once

#include "GeneratorBundle.h"
#include "qv/core/Error.h"
#include "qv/previewservice/GeneratorInterface.h"

namespace qv::previewservice {

// A generator bundle's shared object loaded into this process, with its factory resolved.
class GeneratorHost {
public:
    static core::Result<GeneratorHost> load(const GeneratorBundle& bundle);
    GeneratorHost(GeneratorHost&& other) noexcept;
    GeneratorHost& operator=(GeneratorHost&&) = delete;
    ~GeneratorHost();

    // One preview the way the service runs it: the factory makes an instance, the instance is
    // asked for the generator interface, the factory's reference is dropped, the generator runs
    // and the last reference is released. An error when the generator cannot be reached.
    core::Result<QLPreviewRequest> generatePreview(const foundation::URL& url, CFStringRef contentType) const;

private:
    GeneratorHost(void* handle, CFPlugInFactoryFunction factory) : myHandle(handle), myFactory(factory) {}
    void* myHandle;
    CFPlugInFactoryFunction myFactory;
};

}  // namespace qv::previewservice
