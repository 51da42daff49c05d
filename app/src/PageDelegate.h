#pragma once

// The receiver of one page's actions: a fixed table of named operations, each answered "ok".

#include <QVKit/QVWebViewDelegate.h>

#include <functional>
#include <string>

#include "PageRouter.h"

namespace qv::app {

class PageDelegate : public kit::QVWebViewDelegate {
public:
    // Adds the operation name (keyword form, "scan:"); it gets the page's whole message.
    void add(const std::string& name, std::function<void(const core::Value& message)> operation);
    // The operations every page's frame offers: "showPage:" (data-page) and "showHelpAnchor:"
    // (data-anchor), passed on to the router.
    void addRouting(const PageRouter& router);
    const kit::QVWebViewOperations& webViewOperations() const override { return myOperations; }

private:
    kit::QVWebViewOperations myOperations;
};

}  // namespace qv::app
