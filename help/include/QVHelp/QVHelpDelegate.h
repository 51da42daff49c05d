#pragma once

// The application's handler of links that leave the help book. Its one operation is optional:
// a delegate that does not answer to it (respondsToOpenExternalURL false) leaves such links to
// the desktop's default handler.

#include <QVHelp/QVHelpExport.h>

#include <qv/foundation/URL.h>

namespace qv::help {

class QVHELP_EXPORT QVHelpDelegate {
public:
    virtual ~QVHelpDelegate() = default;
    virtual bool respondsToOpenExternalURL() const { return false; }
    virtual void openExternalURL(const qv::foundation::URL&) {}
};

}  // namespace qv::help
