// Server trust of a page served over TLS by a local server with a certificate made here: the
// engine loads it (its certificate allowed for the host, as a user would allow it), hands out its
// trust — the modern kind on request, the legacy kind through its challenge — and the trust is
// trusted with the test's CA among the anchors and untrusted with the system's alone.

#include <atomic>
#include <thread>

#include "display/EngineFixture.h"
#include "support/LocalTLSServer.h"
#include "support/MainLoop.h"
#include "support/TestCertificates.h"
#include "testsupport/TempDirectory.h"

namespace qv::web::testing {
namespace {

class TrustTest : public EngineTest {
public:
    static void SetUpTestSuite() {
        EngineTest::SetUpTestSuite();
        ourAuthority = new TestCertificate(makeCertificateAuthority("QV Test CA"));
        TestCertificate leaf = makeServerCertificate(*ourAuthority);
        ourServer = new LocalTLSServer(leaf.certificatePEM, leaf.privateKeyPEM, "<p>secure page</p>");
        ASSERT_TRUE(EngineProvider::shared()->allowTLSCertificateForHost(leaf.certificatePEM, "127.0.0.1"));
        ourDirectory = new testsupport::TempDirectory;
        auto database =
            TrustDatabase::databaseWithAnchorFile(ourDirectory->write("ca.pem", ourAuthority->certificatePEM));
        ASSERT_TRUE(database);
        ourDatabase = new std::shared_ptr<TrustDatabase>(*database);
    }
    static void TearDownTestSuite() {
        EngineProvider::shared()->setTrustDatabase(nullptr);
        delete ourDatabase;
        delete ourDirectory;
        delete ourServer;
        delete ourAuthority;
    }

protected:
    // Loads the server's page and returns the trust the engine hands out for it.
    std::shared_ptr<ServerTrust> loadSecurePage() {
        const int before = recorder().finishedNavigations + recorder().mainFrameLoads();
        engine().loadRequest(URLRequest(*foundation::URL::URLWithString(ourServer->url())));
        if (!runUntil([&] { return recorder().finishedNavigations + recorder().mainFrameLoads() > before; }))
            return nullptr;
        if (GetParam() == EngineKind::Modern) return modern().serverTrust();
        if (recorder().challenges.empty()) return nullptr;
        EXPECT_EQ(recorder().challenges.back().host, "127.0.0.1");
        EXPECT_EQ(recorder().challenges.back().port, ourServer->port());
        return recorder().challenges.back().serverTrust;
    }

    static TrustResult evaluateOffTheMainThread(const ServerTrust& trust) {
        std::atomic<int> result{-1};
        std::atomic<bool> onMainThread{true};
        const std::thread::id main = std::this_thread::get_id();
        trust.evaluateAsync([&](TrustResult answer) {
            onMainThread = std::this_thread::get_id() == main;
            result = static_cast<int>(answer);
        });
        EXPECT_TRUE(runUntil([&] { return result >= 0; }));
        EXPECT_FALSE(onMainThread);
        return static_cast<TrustResult>(result.load());
    }

    static inline TestCertificate* ourAuthority;
    static inline LocalTLSServer* ourServer;
    static inline testsupport::TempDirectory* ourDirectory;
    static inline std::shared_ptr<TrustDatabase>* ourDatabase;
};

TEST_P(TrustTest, TrustedWithTheTestAuthorityUntrustedWithoutIt) {
    EngineProvider::shared()->setTrustDatabase(*ourDatabase);
    std::shared_ptr<ServerTrust> trusted = loadSecurePage();
    ASSERT_TRUE(trusted);
    EXPECT_EQ(evaluate("document.body.textContent"), "secure page");
    EXPECT_EQ(trusted->commonNameOfCertificateAtIndex(0), "QV Test Server");
    EXPECT_EQ(evaluateOffTheMainThread(*trusted), TrustResult::Unspecified);

    EngineProvider::shared()->setTrustDatabase(nullptr);  // the system's anchors only
    std::shared_ptr<ServerTrust> untrusted = loadSecurePage();
    ASSERT_TRUE(untrusted);
    EXPECT_EQ(untrusted->commonNameOfCertificateAtIndex(0), "QV Test Server");
    EXPECT_EQ(evaluateOffTheMainThread(*untrusted), TrustResult::RecoverableTrustFailure);
}

TEST_P(TrustTest, APageWithoutTLSHasNoTrust) {
    ASSERT_TRUE(loadAndWait("<p>plain</p>"));
    if (GetParam() == EngineKind::Modern)
        EXPECT_EQ(modern().serverTrust(), nullptr);
    else
        EXPECT_TRUE(recorder().challenges.empty());
}

INSTANTIATE_TEST_SUITE_P(Kinds, TrustTest, ::testing::Values(EngineKind::Modern, EngineKind::Legacy), kindName);

}  // namespace
}  // namespace qv::web::testing
