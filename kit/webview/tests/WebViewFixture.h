#pragma once

// A web view on the headless toolkit and the scripted engines, with its debugging copies in a
// private directory, and what the process log wrote meanwhile.

#include <QVKit/QVWebView.h>

#include <gtest/gtest.h>

#include <qv/web/scripted/ScriptedEngines.h>

#include <memory>
#include <string>

#include "testsupport/TempDirectory.h"

namespace qv::kit::test {

class WebViewTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // A view in a key window (so its pages are active), not yet loaded.
    std::shared_ptr<QVWebView> makeView(std::int32_t api = 0);
    qv::web::scripted::ScriptedModernEngine& modern() const;
    qv::web::scripted::ScriptedLegacyEngine& legacy() const;
    // The page text of the last loadHTMLString, and the base URL it came with.
    std::pair<std::string, std::string> lastPage(const qv::web::scripted::ScriptedRecord& engine) const;
    // The body of a registered resource as text; "(none)" when it is not registered.
    static std::string resourceText(QVWebView& view, const std::string& path);
    // What the process log wrote since the test began (or since the last call).
    std::string takeLog();
    // Runs the main queue's work until condition holds (at most a few seconds).
    static bool runUntil(const std::function<bool()>& condition);

    std::shared_ptr<qv::web::scripted::ScriptedEngineProvider> myProvider;
    std::shared_ptr<qv::ui::Window> myWindow;
    qv::testsupport::TempDirectory myDirectory;
    int mySavedLogDescriptor = 2;
    std::string myLogPath;
    std::size_t myLogRead = 0;
};

}  // namespace qv::kit::test
