// The legacy URL-loading contract over scheme tasks: what the resource-load delegate sees and
// attaches, which registered protocol serves a request, and how the protocol's client answers
// reach the engine's task (and the delegate, on failure).

#include <gtest/gtest.h>

#include <map>

#include "qv/foundation/MainQueue.h"
#include "qv/web/URLProtocol.h"
#include "qv/web/scripted/ScriptedEngines.h"

namespace qv::web {
namespace {

using scripted::ScriptedLegacyEngine;
using scripted::ScriptedSchemeTask;

using Bodies = std::map<std::string, std::string>;

// Serves "test" URLs from the table attached to the request as property "bodies"; a request
// without the table, or a path it lacks, fails with 404.
class TableProtocol : public URLProtocol {
public:
    using URLProtocol::URLProtocol;
    static inline int stops = 0;

    static std::vector<std::string> handledSchemes() { return {"test"}; }
    static bool canInitWithRequest(const URLRequest& request) { return request.url().scheme() == "test"; }
    static URLRequest canonicalRequestForRequest(const URLRequest& request) { return request; }

    void startLoading() override {
        const std::any* property = propertyForKey("bodies", request());
        const Bodies* bodies = property ? std::any_cast<Bodies>(property) : nullptr;
        auto found = bodies ? bodies->find(request().url().path()) : Bodies::const_iterator();
        if (!bodies || found == bodies->end()) {
            client().URLProtocolDidFailWithError(*this, core::Error("test.domain", 404, "missing"));
            return;
        }
        const std::string& body = found->second;
        client().URLProtocolDidReceiveResponse(
            *this, URLResponse::URLResponseWithMIMEType(request().url(), "text/plain", body.size(), std::nullopt),
            URLCacheStoragePolicy::NotAllowed);
        client().URLProtocolDidLoadData(
            *this, core::ByteView(reinterpret_cast<const std::uint8_t*>(body.data()), body.size()));
        client().URLProtocolDidFinishLoading(*this);
    }
    void stopLoading() override { ++stops; }
};

// Never answers, so a test can stop it.
class SilentProtocol : public TableProtocol {
public:
    using TableProtocol::TableProtocol;
    void startLoading() override {}
};

class Recorder : public ResourceLoadDelegate {
public:
    bool attach = true;
    std::vector<std::string> seen;
    std::vector<std::pair<std::int64_t, std::string>> failures;  // error code, page URL

    URLRequest webViewResourceWillSendRequest(LegacyWebEngine&, std::uint64_t, const URLRequest& request,
                                              const std::optional<URLResponse>&, const WebDataSource&) override {
        seen.push_back(request.url().absoluteString());
        URLRequest copy = request;
        if (attach) URLProtocol::setPropertyForKey(Bodies{{"/a.txt", "alpha"}}, "bodies", copy);
        return copy;
    }
    void webViewResourceDidFailLoadingWithError(LegacyWebEngine&, std::uint64_t, const core::Error& error,
                                                const WebDataSource& dataSource) override {
        failures.emplace_back(error.code(), dataSource.url);
    }
};

class LegacyProtocolLoadTest : public ::testing::Test {
protected:
    void SetUp() override {
        myClass = URLProtocol::registerClass<TableProtocol>();
        myEngine.setResourceLoadDelegate(myDelegate);
        myEngine.setURL("qvtp://source/page.html");
    }
    void TearDown() override {
        URLProtocol::unregisterClass(myClass);
        foundation::MainQueue::runPending();  // protocols are released on a later turn
    }

    std::shared_ptr<const URLProtocolClass> myClass;
    ScriptedLegacyEngine myEngine;
    std::shared_ptr<Recorder> myDelegate = std::make_shared<Recorder>();
};

TEST_F(LegacyProtocolLoadTest, ServesWhatTheDelegateAttachedInOrderWithoutCaching) {
    auto task = myEngine.startResourceLoad("test://host/a.txt");
    ASSERT_TRUE(task);
    EXPECT_EQ(myDelegate->seen, std::vector<std::string>{"test://host/a.txt"});
    EXPECT_EQ(task->events(), (std::vector<std::string>{"response", "data", "finish"}));
    EXPECT_EQ(std::string(task->data().begin(), task->data().end()), "alpha");
    ASSERT_TRUE(task->response());
    EXPECT_EQ(task->response()->MIMEType(), "text/plain");
    EXPECT_EQ(task->response()->expectedContentLength(), 5);
    // "cache storage not allowed" reaches the engine as a header.
    EXPECT_EQ(task->response()->allHeaderFields(), (std::map<std::string, std::string>{{"Cache-Control", "no-store"}}));
    EXPECT_TRUE(myDelegate->failures.empty());
}

TEST_F(LegacyProtocolLoadTest, FailuresReachTheTaskAndTheDelegateWithThePageURL) {
    struct Case {
        const char* url;
        bool attach;
        std::int64_t code;
    };
    const Case cases[] = {
        {"test://host/missing.txt", true, 404},  // the protocol fails
        {"test://host/a.txt", false, 404},       // nothing attached: the protocol finds no table
        {"other://host/a.txt", true, -1002},     // no class claims the scheme
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        myDelegate->attach = c.attach;
        myDelegate->failures.clear();
        auto task = myEngine.startResourceLoad(c.url);
        ASSERT_TRUE(task);
        EXPECT_EQ(task->events(), std::vector<std::string>{"fail"});
        ASSERT_TRUE(task->error());
        EXPECT_EQ(task->error()->code(), c.code);
        EXPECT_EQ(myDelegate->failures,
                  (std::vector<std::pair<std::int64_t, std::string>>{{c.code, "qvtp://source/page.html"}}));
    }
}

TEST_F(LegacyProtocolLoadTest, TheLatestRegisteredClassServesAndAStoppedLoadIsStopped) {
    auto silent = URLProtocol::registerClass<SilentProtocol>();
    TableProtocol::stops = 0;
    auto task = myEngine.startResourceLoad("test://host/a.txt");
    ASSERT_TRUE(task);
    EXPECT_TRUE(task->events().empty());  // the silent class claimed it
    myEngine.stopResourceLoad(task);
    EXPECT_EQ(TableProtocol::stops, 1);
    URLProtocol::unregisterClass(silent);

    // With it gone, the table class serves again.
    EXPECT_EQ(myEngine.startResourceLoad("test://host/a.txt")->events().back(), "finish");
}

// Counts its live objects; answers at once from startLoading, or on a later turn of the main
// loop, after which it still touches its own fields (freed under it, that fails under ASan).
class CountedProtocol : public TableProtocol {
public:
    static inline int alive = 0;
    static inline bool answerLater = false;
    CountedProtocol(URLRequest request, std::shared_ptr<URLProtocolClient> client)
        : TableProtocol(std::move(request), std::move(client)) {
        ++alive;
    }
    ~CountedProtocol() override { --alive; }
    void startLoading() override {
        if (!answerLater) {
            TableProtocol::startLoading();
            return;
        }
        foundation::MainQueue::async([this] {
            TableProtocol::startLoading();
            answered = true;
        });
    }
    bool answered = false;
};

// A protocol is released when its load ends, and the engine queues no work for the main loop
// when it ends inside startLoading (each page resource would cost a wake-up of the loop).
TEST_F(LegacyProtocolLoadTest, AProtocolIsReleasedWhenItsLoadEnds) {
    auto counted = URLProtocol::registerClass<CountedProtocol>();
    struct Case {
        const char* name;
        bool answerLater;
        int turns;  // of the main loop until the protocol is gone
    };
    // Answered on a later turn, the protocol is inside its own call when the load ends: it goes
    // on the turn after that.
    const Case cases[] = {{"answered from startLoading", false, 0}, {"answered on a later turn", true, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CountedProtocol::answerLater = c.answerLater;
        auto task = myEngine.startResourceLoad("test://host/a.txt");
        ASSERT_TRUE(task);
        EXPECT_EQ(CountedProtocol::alive, c.answerLater ? 1 : 0);
        EXPECT_EQ(foundation::MainQueue::runPending(), c.turns);
        EXPECT_EQ(task->events(), (std::vector<std::string>{"response", "data", "finish"}));
        EXPECT_EQ(CountedProtocol::alive, 0);
    }
    URLProtocol::unregisterClass(counted);
}

// The task keeps the engine's order whatever the handler does.
TEST(URLSchemeTaskTest, CallsOutOfOrderAreDropped) {
    auto url = *foundation::URL::URLWithString("qvtp://source/x");
    const std::uint8_t byte = 'x';
    auto task = ScriptedSchemeTask::make(URLRequest(url));
    task->didReceiveData(core::ByteView(&byte, 1));  // before the response
    task->didFinish();                               // likewise
    task->didReceiveResponse(URLResponse(url));
    task->didReceiveResponse(URLResponse(url));  // a second one
    task->didReceiveData(core::ByteView(&byte, 1));
    task->didFinish();
    task->didFailWithError(core::Error("d", 1, "late"));  // after the end
    EXPECT_EQ(task->events(), (std::vector<std::string>{"response", "data", "finish"}));

    auto stopped = ScriptedSchemeTask::make(URLRequest(url));
    stopped->stop();
    stopped->didReceiveResponse(URLResponse(url));
    EXPECT_TRUE(stopped->events().empty());
}

}  // namespace
}  // namespace qv::web

namespace qv::web {
namespace {

// What an engine shows for a failed load.
TEST(URLSchemeTaskTest, TheDescriptionOfAFailure) {
    const core::Error described("d", 404,
                                core::Dictionary{{NSLocalizedDescriptionKey, "Resource not found: /x"},
                                                 {core::NSLocalizedFailureReasonErrorKey, "reason"}});
    EXPECT_EQ(localizedDescription(described), "Resource not found: /x");
    EXPECT_EQ(localizedDescription(core::Error("d", 2, "only a reason")), "only a reason");
    EXPECT_EQ(localizedDescription(core::Error("d", 3)), "Error Domain=d Code=3");
}

}  // namespace
}  // namespace qv::web
