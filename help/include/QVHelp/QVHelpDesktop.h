#pragma once

// What the help viewer asks of the desktop: open a URL with its default handler (the browser
// for web addresses, the mail program for mailto:) and tell whether a scheme has a handler at
// all. The default answers through GIO; a host or a test may put another in its place.

#include <QVHelp/QVHelpExport.h>

#include <memory>
#include <string_view>

#include <qv/foundation/URL.h>

namespace qv::help {

class QVHELP_EXPORT QVHelpDesktop {
public:
    virtual ~QVHelpDesktop() = default;
    // True when a handler was started for the URL.
    virtual bool openURL(const qv::foundation::URL& url);
    virtual bool hasHandlerForScheme(std::string_view scheme) const;

    // GIO's default application launching.
    static std::shared_ptr<QVHelpDesktop> defaultDesktop();
};

}  // namespace qv::help
