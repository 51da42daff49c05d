/*
 * Runs one modern and one legacy engine against pages held in memory, and records what they
 * report. The modern engine gets resources through a scheme handler; the legacy one gets them
 * through a URL protocol that reads the table its delegate attached to the request. Both routes
 * and the recorder share one table, which is emptied, not replaced, before each test. Loads and
 * script calls that answer later are waited for on the main loop.
 */
#include "display/EngineFixture.h"

#include "qv/foundation/JSON.h"
#include "support/MainLoop.h"

namespace qv::web::testing {

namespace {

core::Error notFound(const std::string& what) {
    return core::Error("qv.web.tests", 404,
                       core::Dictionary{{NSLocalizedDescriptionKey, "Resource not found: " + what}});
}

core::ByteView bytesOf(const std::string& text) {
    return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

}  // namespace

void TableHandler::webViewStartURLSchemeTask(ModernWebEngine&, std::shared_ptr<URLSchemeTask> task) {
    const std::string path = task->request().url().path();
    // Noted before the lookup, so paths missing from the table show up here too.
    requested.push_back(path);
    auto found = myTable->find(path);
    if (found == myTable->end()) {
        task->didFailWithError(notFound(path));
        return;
    }
    std::map<std::string, std::string> fields;
    // Keeps the engine from storing a resource whose body may change between requests.
    if (found->second.dynamic) fields["Cache-Control"] = "no-store";
    task->didReceiveResponse(URLResponse::HTTPResponse(task->request().url(), 200, "HTTP/1.1", fields));
    task->didReceiveData(bytesOf(found->second.body));
    task->didFinish();
}

void TableProtocol::startLoading() {
    const std::any* property = propertyForKey("table", request());
    // The pointer form of any_cast gives null for a property of another type, so a wrong type ends
    // up as "not found", like a missing property.
    auto* table = property ? std::any_cast<std::shared_ptr<ResourceTable>>(property) : nullptr;
    // Without a table the iterator is only a filler: the test below checks the table first and
    // never compares it.
    auto found = table ? (*table)->find(request().url().path()) : ResourceTable::iterator();
    if (!table || found == (*table)->end()) {
        client().URLProtocolDidFailWithError(*this, notFound(request().url().absoluteString()));
        return;
    }
    const Resource& resource = found->second;
    // The policy has no field in the scheme-task form; the legacy engine's load turns it into a
    // "Cache-Control: no-store" header.
    client().URLProtocolDidReceiveResponse(
        *this,
        URLResponse::URLResponseWithMIMEType(request().url(), resource.MIMEType, resource.body.size(), std::nullopt),
        URLCacheStoragePolicy::NotAllowed);
    client().URLProtocolDidLoadData(*this, bytesOf(resource.body));
    // Ends the load, which drops its reference to this protocol; the engine's own reference keeps
    // the object alive until startLoading returns.
    client().URLProtocolDidFinishLoading(*this);
}

// The first word of an entry tells which callback reported it: a 404 here is stored as
// "provisional 404" followed by the navigation's URL.
void Recorder::webViewDidFailProvisionalNavigation(ModernWebEngine&, const Navigation& navigation,
                                                   const core::Error& error) {
    failures.push_back("provisional " + std::to_string(error.code()) + " " + navigation.url);
}

void Recorder::webViewDidFailNavigation(ModernWebEngine&, const Navigation& navigation, const core::Error& error) {
    failures.push_back("navigation " + std::to_string(error.code()) + " " + navigation.url);
}

void Recorder::webViewDecidePolicyForNavigationAction(ModernWebEngine&, const NavigationAction& action,
                                                      std::function<void(NavigationPolicy)> decisionHandler) {
    policyQuestions.push_back(action);
    // Without a decide function each navigation goes ahead, so only tests about policy need to set
    // one.
    decisionHandler(decide ? decide(action) : NavigationPolicy::Allow);
}

void Recorder::userContentControllerDidReceiveScriptMessage(ModernWebEngine& engine, const ScriptMessage& message) {
    // Stored first, so onMessage already finds the message in the list.
    messages.push_back(message);
    if (onMessage) onMessage(engine, message);
}

void Recorder::webViewDidFinishLoadForFrame(LegacyWebEngine&, const WebFrame& frame) {
    finishedFrames.push_back(frame);
}

void Recorder::webViewDidFailLoadWithError(LegacyWebEngine&, const core::Error& error, const WebFrame& frame) {
    failures.push_back("load " + std::to_string(error.code()) + " " + frame.url);
}

URLRequest Recorder::webViewResourceWillSendRequest(LegacyWebEngine&, std::uint64_t, const URLRequest& request,
                                                    const std::optional<URLResponse>&, const WebDataSource&) {
    legacyRequested.push_back(request.url().path());
    // Requests the protocol does not claim go back as they came, without a table.
    if (!TableProtocol::canInitWithRequest(request)) return request;
    URLRequest copy = request;
    // The property holds a shared pointer, so the protocol sees the table as it is when it
    // answers, not a snapshot taken here.
    URLProtocol::setPropertyForKey(table, "table", copy);
    return copy;
}

void Recorder::webViewResourceDidFailLoadingWithError(LegacyWebEngine&, std::uint64_t, const core::Error& error,
                                                      const WebDataSource& dataSource) {
    failures.push_back("resource " + std::to_string(error.code()) + " " + dataSource.url);
}

void Recorder::webViewDecidePolicyForNavigationAction(LegacyWebEngine&, const NavigationAction& action,
                                                      const URLRequest&, const WebFrame&,
                                                      std::shared_ptr<PolicyDecisionListener> listener) {
    policyQuestions.push_back(action);
    // Answers the listener before returning, with the same decide function the modern engine uses;
    // anything but Cancel lets the navigation go on.
    if (decide && decide(action) == NavigationPolicy::Cancel)
        listener->ignore();
    else
        listener->use();
}

void Recorder::webViewDecidePolicyForNewWindowAction(LegacyWebEngine& engine, const NavigationAction& action,
                                                     const URLRequest& request, const std::string&,
                                                     std::shared_ptr<PolicyDecisionListener> listener) {
    // New windows are judged like any other navigation. The empty frame is a filler, since the
    // called method ignores it.
    webViewDecidePolicyForNavigationAction(engine, action, request, WebFrame{}, std::move(listener));
}

// Subframes report their finish as well: a page with two iframes can add three entries but counts
// as one load.
int Recorder::mainFrameLoads() const {
    int count = 0;
    for (const WebFrame& frame : finishedFrames) count += frame.isMainFrame ? 1 : 0;
    return count;
}

void EngineTest::SetUpTestSuite() {
    if (ourModern) return;  // one pair of engines for every suite of the program
    allowWebKitToRunAsRoot();
    ourTable = std::make_shared<ResourceTable>();
    ourRecorder = std::make_shared<Recorder>();
    ourRecorder->table = ourTable;
    ourHandler = std::make_shared<TableHandler>(ourTable);
    ourProtocolClass = URLProtocol::registerClass<TableProtocol>();

    std::shared_ptr<EngineProvider> provider = EngineProvider::shared();
    std::optional<ModernConfiguration> configuration = provider->makeModernConfiguration();
    ASSERT_TRUE(configuration) << "no display for the engine";
    // Has to happen before the configuration is moved into the engine below.
    ASSERT_TRUE(configuration->setURLSchemeHandler(ourHandler, "qvtp"));
    ourModern = provider->makeModernEngine(std::move(*configuration));
    ourLegacy = provider->makeLegacyEngine();
    ASSERT_TRUE(ourModern && ourLegacy);
    ourModern->setNavigationDelegate(ourRecorder);
    ourLegacy->setFrameLoadDelegate(ourRecorder);
    ourLegacy->setResourceLoadDelegate(ourRecorder);
    ourLegacy->setPolicyDelegate(ourRecorder);
}

// Left empty because the engines stay for the next suite, whose set-up returns early when it finds
// them.
void EngineTest::TearDownTestSuite() {}

void EngineTest::SetUp() {
    // If the engines could not be made, this fails the test before its body can dereference a null
    // pointer.
    ASSERT_TRUE(ourModern && ourLegacy);
    // Handler, recorder and attached requests point to this same table, so its contents are
    // cleared and the object is kept.
    table().clear();
    Recorder& record = recorder();
    record.finishedNavigations = record.committedNavigations = 0;
    record.finishedFrames.clear();
    record.messages.clear();
    record.failures.clear();
    record.challenges.clear();
    record.policyQuestions.clear();
    record.legacyRequested.clear();
    record.decide = nullptr;
    record.onMessage = nullptr;
    handler().requested.clear();
}

WebEngine& EngineTest::engine() const {
    // The cast gives both branches the common type WebEngine, which the conditional needs.
    return GetParam() == EngineKind::Modern ? static_cast<WebEngine&>(*ourModern) : *ourLegacy;
}
ModernWebEngine& EngineTest::modern() const { return *ourModern; }
LegacyWebEngine& EngineTest::legacy() const { return *ourLegacy; }

bool EngineTest::loadAndWait(const std::string& html, const std::string& base) {
    // The count is taken before the load starts, and the wait ends once it is exceeded: from 2,
    // the third finish ends it. Failures do not count, so a failed load does not satisfy the wait.
    const int before = GetParam() == EngineKind::Modern ? recorder().finishedNavigations : recorder().mainFrameLoads();
    engine().loadHTMLString(html, foundation::URL::URLWithString(base));
    return runUntil([&] {
        return (GetParam() == EngineKind::Modern ? recorder().finishedNavigations : recorder().mainFrameLoads()) >
               before;
    });
}

std::string EngineTest::evaluate(const std::string& script) {
    // The legacy engine answers within the call, so there is nothing to wait for.
    if (GetParam() == EngineKind::Legacy) return legacy().stringByEvaluatingJavaScriptFromString(script);
    // The optional tells whether an answer came, the result inside it whether the script
    // succeeded; hence the double dereference at the end.
    std::optional<core::Result<core::Value>> answer;
    modern().evaluateJavaScript(script, [&](core::Result<core::Value> result) { answer = std::move(result); });
    if (!runUntil([&] { return answer.has_value(); })) return "(no answer)";
    if (!*answer) return "(error) " + answer->error().description();
    // A string comes back bare, without JSON quotes; other values come back as JSON text, so true
    // reads "true". Text in parentheses marks the cases without a value.
    if (const std::string* text = (*answer)->string()) return *text;
    return foundation::writeJSONString(**answer).value_or("(no JSON)");
}

// Gives googletest the suffix for each parameter's test name, which may hold only letters, digits
// and underscores and must differ between parameters.
std::string kindName(const ::testing::TestParamInfo<EngineKind>& info) {
    return info.param == EngineKind::Modern ? "Modern" : "Legacy";
}

}  // namespace qv::web::testing
