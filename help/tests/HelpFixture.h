#pragma once

// A help manager over a small help book in a private application bundle, on the headless
// toolkit and the scripted engines, with a desktop that records what it was asked to open.

#include <QVHelp/QVHelpManager.h>

#include <gtest/gtest.h>

#include <qv/web/scripted/ScriptedEngines.h>

#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "testsupport/TempDirectory.h"

namespace qv::help::test {

class RecordingDesktop : public QVHelpDesktop {
public:
    bool openURL(const qv::foundation::URL& url) override;
    bool hasHandlerForScheme(std::string_view scheme) const override {
        return !mySchemesWithout.contains(std::string(scheme));
    }

    std::vector<std::string> myOpened;       // every URL asked for, opened or not
    std::set<std::string> myRefusedHosts;    // hosts it fails to open
    std::set<std::string> mySchemesWithout;  // schemes without a handler
};

class HelpTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Writes the book's files: the pages below, the indexes and the template.
    std::string book(std::string_view relative) const {
        return myDirectory / ("App/Contents/Resources/Test.help/" + std::string(relative));
    }
    std::string page(std::string_view name) const { return myLanguageFolder + "/" + std::string(name); }
    void writePage(std::string_view name, std::string_view body) const;
    // A manager over the book as written so far, with the recording desktop.
    std::shared_ptr<QVHelpManager> makeManager();
    // The same with its window built (setup) and the engine made by a first load.
    std::shared_ptr<QVHelpManager> makeShownManager();
    qv::web::scripted::ScriptedModernEngine& modern() const;
    // The web view reports a navigation to url, as the engine does before loading it; true
    // when it was allowed.
    bool navigate(const std::string& url);
    bool navigate(const qv::foundation::URL& url) { return navigate(url.absoluteString()); }
    // The engine reports that the page finished loading.
    void finishLoad();
    std::vector<std::string> historyTexts() const;
    qv::foundation::URL fileURL(std::string_view name) const;
    // The last HTML page the engine was given ("" when none).
    std::string lastHTML() const;

    qv::testsupport::TempDirectory myDirectory;
    std::string myLanguageFolder;
    std::shared_ptr<qv::web::scripted::ScriptedEngineProvider> myProvider;
    std::shared_ptr<RecordingDesktop> myDesktop = std::make_shared<RecordingDesktop>();
    std::shared_ptr<QVHelpManager> myManager;
    std::optional<std::string> mySavedCacheHome;
};

}  // namespace qv::help::test
