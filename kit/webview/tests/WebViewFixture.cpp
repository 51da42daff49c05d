/*
 * Sets up and takes down the surroundings of each web view test and gives the tests their helpers.
 * SetUp installs the scripted engines, fixes the light appearance, sends the process log to a
 * private file and opens a key window; TearDown undoes this. A test then makes a view, drives the
 * scripted engine by hand and reads back what reached the engine, the registry or the log.
 */
#include "WebViewFixture.h"

#include <qv/foundation/DesktopSettings.h>
#include <qv/foundation/MainQueue.h>
#include <qv/foundation/ProcessLog.h>
#include <qv/ui/Application.h>
#include <qv/ui/Window.h>

#include <fcntl.h>

#include <chrono>
#include <thread>

#include "testsupport/Files.h"

namespace qv::kit::test {

void WebViewTest::SetUp() {
    // A failed ASSERT in SetUp skips the test body, but TearDown still runs, hence its check of
    // myWindow.
    ASSERT_TRUE(qv::ui::Application::useHeadlessBackend());
    myProvider = qv::web::scripted::ScriptedEngineProvider::install();
    // Every test starts in the light appearance, whatever the desktop or an earlier test chose.
    qv::foundation::setDesktopColorSchemeOverride(qv::foundation::DesktopColorScheme::PreferLight);
    qv::ui::Application::shared().appearanceMayHaveChanged();
    myLogPath = myDirectory / "log.txt";
    const int log = ::open(myLogPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    ASSERT_GE(log, 0);
    // The call returns the descriptor it replaces. TearDown swaps that one back first and closes
    // the log file it gets in return.
    mySavedLogDescriptor = qv::foundation::setLogFileDescriptor(log);
    myWindow = qv::ui::Window::make({0, 0, 400, 300}, qv::ui::WindowStyle::Titled, false);
    myWindow->makeKeyAndOrderFront();
}

void WebViewTest::TearDown() {
    if (myWindow) myWindow->close();
    // Work still queued runs here, while the log file and the provider are in place.
    qv::foundation::MainQueue::runPending();
    ::close(qv::foundation::setLogFileDescriptor(mySavedLogDescriptor));
    qv::web::EngineProvider::setShared(nullptr);
    qv::foundation::setDesktopColorSchemeOverride(std::nullopt);
    qv::ui::Application::shared().appearanceMayHaveChanged();
}

std::shared_ptr<QVWebView> WebViewTest::makeView(std::int32_t api) {
    auto view = QVWebView::make({0, 0, 400, 300});
    // The api must be set before the engine is created, because the choice of engine depends on
    // it.
    view->setApi(api);
    view->setDumpDirectory(myDirectory.makeDirectory("dump"));
    myWindow->contentView()->addSubview(view);
    return view;
}

qv::web::scripted::ScriptedModernEngine& WebViewTest::modern() const {
    const auto engines = myProvider->modernEngines();
    EXPECT_EQ(engines.size(), 1u);
    return *engines.back();
}

qv::web::scripted::ScriptedLegacyEngine& WebViewTest::legacy() const {
    const auto engines = myProvider->legacyEngines();
    EXPECT_EQ(engines.size(), 1u);
    return *engines.back();
}

std::pair<std::string, std::string> WebViewTest::lastPage(const qv::web::scripted::ScriptedRecord& engine) const {
    const auto loads = engine.callsNamed("loadHTMLString");
    if (loads.empty()) return {"(no page)", ""};
    return {loads.back().arguments.at(0), loads.back().arguments.at(1)};
}

std::string WebViewTest::resourceText(QVWebView& view, const std::string& path) {
    const auto resource = view.dataSource()->resourceForPath(path);
    return resource ? std::string(resource->data().begin(), resource->data().end()) : "(none)";
}

std::string WebViewTest::takeLog() {
    const std::string all = qv::testsupport::readFile(myLogPath);
    // If 10 bytes were read before and the file now holds 25, this returns the last 15.
    std::string fresh = all.substr(myLogRead);
    myLogRead = all.size();
    return fresh;
}

bool WebViewTest::runUntil(const std::function<bool()>& condition) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    // The condition is tested first, so one that already holds returns without running any queued
    // work.
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        qv::foundation::MainQueue::runPending();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

}  // namespace qv::kit::test
