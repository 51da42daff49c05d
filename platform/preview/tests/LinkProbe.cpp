// A host in miniature: the service's public headers only, linked with exactly the libraries the
// README names. Prints what each call gave, for the test to compare.
#include <cstdio>
#include <memory>

#include "qv/previewservice/GeneratorInterface.h"
#include "qv/previewservice/PlugInRegistry.h"
#include "qv/previewservice/PreviewRequest.h"
#include "qv/previewservice/UUID.h"

using namespace qv::previewservice;

int main() {
    const auto factory = CFUUIDCreateFromString("612190de-e898-4733-a7a7-c072010a186d");
    if (!factory) return 1;
    std::printf("factory %s\n", factory->string().c_str());

    const auto url = qv::foundation::URL::fileURLWithPath("/tmp/link probe/report%.xml.gz");
    const CFURLRef handedOver = &url;
    std::printf("url %s -> %s\n", handedOver->absoluteString().c_str(), handedOver->filePath().value_or("-").c_str());

    CFPlugInAddInstanceForFactory(factory.get());
    QLPreviewRequest request;
    QLPreviewRequestSetDataRepresentation(
        &request, std::make_shared<const qv::core::Data>(qv::core::Data{'<', 'p', '>'}), kUTTypeHTML, nullptr);
    CFPlugInRemoveInstanceForFactory(factory.get());
    std::printf("preview %s %zu bytes\n", request.contentType().value_or("-").c_str(),
                request.data() ? request.data()->size() : 0);
    std::printf("instances %zu\n", CFPlugInInstanceCountForFactory(factory.get()));
    return 0;
}
