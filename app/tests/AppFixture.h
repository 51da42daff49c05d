#pragma once

// The application's window under test: made and shown on the GTK backend, its pages driven by
// script as a user would (typing into fields, clicking buttons), and the alerts it shows read
// and answered from inside their modal runs.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "DiagnosticsWindow.h"
#include "qv/core/Value.h"

namespace qv::app::test {

// An alert as it was shown: its message and informative texts.
struct ShownAlert {
    std::string message;
    std::string informative;
};

// While it lives, every alert that comes up is read and answered with its first button.
class AlertWatch {
public:
    AlertWatch();
    ~AlertWatch();
    const std::vector<ShownAlert>& shown() const { return myShown; }

private:
    std::vector<ShownAlert> myShown;
    unsigned mySource = 0;
};

class AppTest : public ::testing::Test {
protected:
    static void SetUpTestSuite();
    void SetUp() override;
    void TearDown() override;

    // The script's result as text (JSON for what is not a string) on the given page's view.
    std::string evaluate(kit::QVWebView& view, const std::string& script);
    bool pageShows(kit::QVWebView& view, const std::string& script, const std::string& expected,
                   std::chrono::milliseconds timeout = std::chrono::seconds(20));
    // Waits until the page has stopped rebuilding itself (as it does when the window comes back
    // from an alert): a mark set in it survives half a second.
    bool waitForSteadyPage(kit::QVWebView& view);
    // Types text into the field with that id and commits it, as leaving the field does.
    void type(kit::QVWebView& view, const std::string& id, const std::string& text);
    void click(kit::QVWebView& view, const std::string& id);
    // Types folder into the Storage page and clicks Scan.
    void startScan(const std::string& folder);
    // A JavaScript string literal of text.
    static std::string literal(const std::string& text);

    std::unique_ptr<DiagnosticsWindow> myWindow;
    std::unique_ptr<AlertWatch> myAlerts;
};

}  // namespace qv::app::test
