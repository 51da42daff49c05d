// The rules the engine interface keeps itself, whatever the backend: which schemes a
// configuration takes, which message-handler names an engine takes and where posts go, page
// globals, and that a policy question is answered once.

#include <gtest/gtest.h>

#include "qv/web/scripted/ScriptedEngines.h"

namespace qv::web {
namespace {

using scripted::ScriptedEngineProvider;
using scripted::ScriptedLegacyEngine;
using scripted::ScriptedModernEngine;

// Exists only to be a non-null handler that can be registered and compared; this test starts no
// load, so the body is empty.
class NullHandler final : public URLSchemeHandler {
    void webViewStartURLSchemeTask(ModernWebEngine&, std::shared_ptr<URLSchemeTask>) override {}
};

TEST(EngineInterfaceTest, SchemesAConfigurationTakes) {
    auto handler = std::make_shared<NullHandler>();
    ModernConfiguration configuration(true);
    struct Case {
        std::string scheme;
        bool taken;
    };
    // The order of the rows matters, because they all go to one configuration: the first "qvtp" is
    // taken and the second finds it there. "HTTPS" checks that capitals do not get an engine
    // scheme past the refusal.
    const Case cases[] = {
        {"qvtp", true},  {"qvtp", false},  // a scheme has one handler
        {"http", false}, {"HTTPS", false}, {"file", false}, {"about", false},
        {"data", false}, {"blob", false},  {"", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scheme);
        EXPECT_EQ(configuration.setURLSchemeHandler(handler, c.scheme), c.taken);
    }
    EXPECT_EQ(configuration.urlSchemeHandlerForURLScheme("qvtp"), handler);
    EXPECT_EQ(configuration.urlSchemeHandlerForURLScheme("QVTP"), nullptr);  // exact
    EXPECT_FALSE(configuration.setURLSchemeHandler(nullptr, "other"));

    // Built with false, a configuration refuses even the scheme and handler that the first one
    // took, and its table stays empty.
    ModernConfiguration refusing(false);
    EXPECT_FALSE(refusing.setURLSchemeHandler(handler, "qvtp"));
    EXPECT_TRUE(refusing.urlSchemeHandlers().empty());
}

// Joins name and body into one string, so a single list checks the route, the content and the
// order: body "1" posted to "a" becomes "a:1".
class Inbox final : public ScriptMessageHandler {
public:
    std::vector<std::string> bodies;
    void userContentControllerDidReceiveScriptMessage(ModernWebEngine&, const ScriptMessage& message) override {
        bodies.push_back(message.name + ":" + message.body);
    }
};

TEST(EngineInterfaceTest, MessageHandlerNamesAndDelivery) {
    ScriptedModernEngine engine{ModernConfiguration(true)};
    auto inbox = std::make_shared<Inbox>();
    EXPECT_TRUE(engine.addScriptMessageHandler(inbox, "a"));
    EXPECT_FALSE(engine.addScriptMessageHandler(inbox, "a"));  // taken
    EXPECT_FALSE(engine.addScriptMessageHandler(inbox, ""));
    EXPECT_TRUE(engine.postScriptMessage("a", "1"));
    EXPECT_FALSE(engine.postScriptMessage("b", "2"));  // the page has no such name

    engine.removeScriptMessageHandlerForName("a");
    engine.removeScriptMessageHandlerForName("never added");  // reaches the engine, changes nothing
    EXPECT_FALSE(engine.postScriptMessage("a", "3"));
    EXPECT_TRUE(engine.addScriptMessageHandler(inbox, "a"));  // free again after removal

    // A handler that has gone is not called; its name stays taken until removed.
    {
        // This is the test's only owner of the handler. It ends with the block, so the name "g" is
        // left registered with nobody behind it.
        auto gone = std::make_shared<Inbox>();
        EXPECT_TRUE(engine.addScriptMessageHandler(gone, "g"));
    }
    // The result says whether the page knows the name, not whether a handler ran.
    EXPECT_TRUE(engine.postScriptMessage("g", "4"));
    EXPECT_FALSE(engine.addScriptMessageHandler(inbox, "g"));
    EXPECT_TRUE(engine.postScriptMessage("a", "5"));

    // Posts 2, 3 and 4 leave no trace, for three reasons: a name never added, a name removed, and
    // a handler that has gone.
    EXPECT_EQ(inbox->bodies, (std::vector<std::string>{"a:1", "a:5"}));
    EXPECT_EQ(engine.callsNamed("removeScriptMessageHandlerForName").size(), 2u);
}

class Counter final : public ScriptObject {
public:
    int calls = 0;
    // Returns the count after adding one, so the first call on a fresh object answers 1.
    core::Value postMessage(std::string_view) override { return ++calls; }
};

TEST(EngineInterfaceTest, PageGlobalsAreReplacedAndRemoved) {
    ScriptedLegacyEngine engine;
    auto first = std::make_shared<Counter>();
    auto second = std::make_shared<Counter>();
    engine.setWindowScriptObjectValue(first, "runner");
    engine.setWindowScriptObjectValue(second, "runner");  // the page's global now calls the second
    // The answer alone could come from either counter, since both would return 1; the zero in
    // first->calls shows that the second one ran.
    EXPECT_EQ(engine.pagePostMessage("runner", "null"), core::Value(1));
    EXPECT_EQ(first->calls, 0);
    engine.setWindowScriptObjectValue(nullptr, "runner");  // none removes
    EXPECT_EQ(engine.pagePostMessage("runner", "null"), std::nullopt);
    EXPECT_EQ(engine.windowScriptObjectValue("runner"), nullptr);
}

TEST(EngineInterfaceTest, APolicyQuestionIsAnsweredOnce) {
    std::vector<NavigationPolicy> answers;
    {
        // The callback keeps a reference to answers, so the vector is declared outside the blocks
        // and outlives both listeners.
        PolicyDecisionListener listener([&](NavigationPolicy policy) { answers.push_back(policy); });
        listener.ignore();
        listener.use();  // too late
    }
    {
        // Nothing answers this listener before the block ends, and the Allow expected below is the
        // answer it gives on destruction. The first listener adds no such entry, because ignore
        // already counted as its answer.
        PolicyDecisionListener unanswered([&](NavigationPolicy policy) { answers.push_back(policy); });
    }
    EXPECT_EQ(answers, (std::vector<NavigationPolicy>{NavigationPolicy::Cancel, NavigationPolicy::Allow}));
}

TEST(EngineInterfaceTest, TheProviderInUse) {
    auto provider = ScriptedEngineProvider::install();
    EXPECT_EQ(EngineProvider::shared(), provider);
    provider->setHasModernEngine(false);
    // An empty optional stands for having no modern engine, which differs from having one that
    // refuses scheme handlers, as checked next.
    EXPECT_FALSE(EngineProvider::shared()->makeModernConfiguration());
    provider->setHasModernEngine(true);
    provider->setAcceptsURLSchemeHandlers(false);
    EXPECT_FALSE(EngineProvider::shared()->makeModernConfiguration()->acceptsURLSchemeHandlers());
    auto engine = EngineProvider::shared()->makeLegacyEngine();
    EXPECT_EQ(provider->legacyEngines().size(), 1u);
    // The provider's list must not keep the engine alive: once its owner lets go, the list is
    // empty again.
    engine.reset();
    EXPECT_TRUE(provider->legacyEngines().empty());
    // The shared provider belongs to the whole process, so it is cleared to keep this one from
    // reaching later tests.
    EngineProvider::setShared(nullptr);
}

}  // namespace
}  // namespace qv::web
