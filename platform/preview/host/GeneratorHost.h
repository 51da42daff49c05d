#pragma once

#include <string>
#include <variant>

#include "GeneratorBundle.h"
#include "platform/preview/GeneratorInterface.h"

namespace qv::platform {

// A generator bundle's shared object loaded into this process, with its factory resolved.
class GeneratorHost {
public:
    static std::variant<GeneratorHost, std::string> load(const GeneratorBundle& bundle);
    GeneratorHost(GeneratorHost&& other) noexcept;
    GeneratorHost& operator=(GeneratorHost&&) = delete;
    ~GeneratorHost();

    // One preview the way the service runs it: the factory makes an instance, the instance is
    // asked for the generator interface, the factory's reference is dropped, the generator runs
    // and the last reference is released. An error when the generator cannot be reached.
    std::variant<QLPreviewRequest, std::string> generatePreview(const URL& url, CFStringRef contentType) const;

private:
    GeneratorHost(void* handle, CFPlugInFactoryFunction factory) : myHandle(handle), myFactory(factory) {}
    void* myHandle;
    CFPlugInFactoryFunction myFactory;
};

}  // namespace qv::platform
