#pragma once

// One item the web view serves from memory under the private scheme: its registry path, the
// whole body, its MIME type, and whether the view regenerates it (themed style sheets, never
// cached). Immutable after creation, so the legacy engine's loading thread may share it.

#include <QVKit/QVKitExport.h>

#include <qv/core/Bytes.h>

#include <memory>
#include <string>

namespace qv::kit {

class QVKIT_EXPORT QVWebViewResource {
public:
    QVWebViewResource(std::string path, qv::core::Data data, std::string MIMEType, bool dynamic)
        : myPath(std::move(path)), myData(std::move(data)), myMIMEType(std::move(MIMEType)), myDynamic(dynamic) {}

    static std::shared_ptr<const QVWebViewResource> initWithPath(std::string path, qv::core::Data data,
                                                                 std::string MIMEType, bool dynamic) {
        return std::make_shared<const QVWebViewResource>(std::move(path), std::move(data), std::move(MIMEType),
                                                         dynamic);
    }

    const std::string& path() const { return myPath; }
    const qv::core::Data& data() const { return myData; }
    const std::string& MIMEType() const { return myMIMEType; }
    bool dynamic() const { return myDynamic; }

private:
    std::string myPath;
    qv::core::Data myData;
    std::string myMIMEType;
    bool myDynamic;
};

}  // namespace qv::kit
