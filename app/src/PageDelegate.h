#pragma once

// The receiver of one page's actions: a fixed table of named operations, each answered "ok".

#include <QVKit/QVWebViewDelegate.h>

#include <functional>
#include <string>

namespace qv::app {

class PageDelegate : public kit::QVWebViewDelegate {
public:
    // Adds the operation name (keyword form, "scan:"); it gets the page's whole message.
    void add(const std::string& name, std::function<void(const core::Value& message)> operation);
    const kit::QVWebViewOperations& webViewOperations() const override { return myOperations; }

private:
    kit::QVWebViewOperations myOperations;
};

}  // namespace qv::app
